#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// One pooled source and what its current sound asked for.
struct AudioSourcePoolObject {
    bool timeScale = true;  ///< the current sound follows the time scale
    float volume = 1.0f;
    float pitch = 1.0f;     ///< the current sound's own pitch, before the time scale
    bool important = false;
    engine::Ref<engine::AudioSource> source;
};

/// A fixed ring of audio sources that every short sound goes through; no source is created while
/// the game plays. Sounds take the sources in turn; a playing important sound is never cut off,
/// the newer sound is dropped instead. Time-scaled sounds follow the game's time scale through
/// their pitch (pause freezes them, slow motion lowers them).
class AudioSourcePool : public engine::Serializable<AudioSourcePool> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "numSources", numSources); }

    static inline AudioSourcePool* instance = nullptr;

    /// Sources made at creation (children "Source_0", "Source_1", ...).
    int numSources = 16;

    /// Plays `clip` on the source whose turn it is (see the class comment). A 3-D sound is placed
    /// at `parentSource` (or follows it with `attach`); a 2-D sound ignores it. No clip: the
    /// source is taken and stays silent.
    void Play(std::shared_ptr<engine::AudioClip> clip, float volume, float pitch, bool spatial3D, bool attach,
              engine::Transform* parentSource, bool timeScale, bool important, float minDistance,
              float maxDistance);

    [[nodiscard]] const std::vector<AudioSourcePoolObject>& sources() const { return sources_; }
    /// The source the next sound takes.
    [[nodiscard]] int nextIndex() const { return nextIndex_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    /// The source of slot `index`; made again under the pool when the object it followed was
    /// destroyed with it.
    engine::AudioSource& SourceAt(int index);
    void Advance() { nextIndex_ = (nextIndex_ + 1) % static_cast<int>(sources_.size()); }

    std::vector<AudioSourcePoolObject> sources_;
    int nextIndex_ = 0;
};
