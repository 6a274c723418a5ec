#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioSource;
}

/// Audio sources that play at set times after the component starts (one per frame, in array
/// order) or on animation events (`PlayEvent`).
class AudioAnimEvents : public engine::Serializable<AudioAnimEvents> {
public:
    struct AudioEventObject {
        /// Seconds after the start.
        float timetoPlay = 0;
        engine::Ref<engine::AudioSource> source;
        /// Activated with the timed event; optional.
        engine::Ref<engine::GameObject> associateObject;
        void VisitFields(engine::FieldVisitor& v);
    };

    void VisitFields(engine::FieldVisitor& v);

    std::vector<AudioEventObject> events;
    int eventIndex = 0;
    float startTime = 0;
    bool useTimes = false;

    /// Plays the source of event `index` (nothing out of range).
    void PlayEvent(int index);

protected:
    void Start() override;
    void Update() override;
};
