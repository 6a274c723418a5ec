#pragma once
// A head that shows one face object at a time: a lasting mood and short emotes.

#include <array>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class GameObject;
}

/// Switches between its face children ("Face_Happy", "Face_Relief", "Face_Shock", "Face_Wince",
/// "Face_Neutral") for the rider's and the pedestrians' heads. A mood lasts; an emote shows at
/// once for a while and then gives the mood back. A mood set during an emote waits for its end.
/// The per-frame step runs only while an emote runs (the head disables itself in between).
class Head : public engine::Serializable<Head> {
public:
    enum class FaceState { Happy = 0, Relief = 1, Shock = 2, Wince = 3, Neutral = 4, COUNT = 5 };
    static constexpr int FACE_COUNT = static_cast<int>(FaceState::COUNT);
    /// The child names by face.
    static inline const std::array<const char*, FACE_COUNT> faceNames{"Face_Happy", "Face_Relief", "Face_Shock",
                                                                      "Face_Wince", "Face_Neutral"};

    void VisitFields(engine::FieldVisitor& v);

    /// The mood at creation.
    FaceState defaultMood = FaceState::Happy;
    FaceState activeFace = FaceState::Happy;
    FaceState moodFace = FaceState::Happy;
    /// Seconds left of the current emote; 0: none.
    float emoteTimeRemaining = 0.0f;
    /// The face children by face; empty where the child is missing.
    std::array<engine::Ref<engine::GameObject>, FACE_COUNT> faces{};

    /// The lasting mood; shown at once unless an emote runs.
    void SetMood(FaceState state);
    /// Shows `state` for `duration` seconds, replacing a running emote.
    void SetEmote(FaceState state, float duration);
    /// Ends an emote at once and shows the mood.
    void ClearEmote();
    /// Shows `state` instead of the active face; nothing when that face is missing.
    void SetFace(FaceState state);

protected:
    void Awake() override;
    void Update() override { Step(); }
    /// One per-frame step: the emote's countdown.
    virtual void Step();
};
