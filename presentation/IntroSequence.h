#pragma once

#include "engine/core/Event.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// The start-of-run cinematic: it plays while its object is on and switches its object off
/// when it has run its length. The screen does not sleep while it plays.
class IntroSequence : public engine::Serializable<IntroSequence> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "length", length); }

    /// Raised when the cinematic starts and when its object is switched off.
    static inline engine::Event<> onIntroStarted;
    static inline engine::Event<> onIntroEnded;
    static inline bool isPlaying = false;

    /// Seconds of game time the cinematic runs.
    float length = 8.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float elapsed_ = 0;
};
