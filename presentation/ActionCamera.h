#pragma once

#include "engine/resources/Serializable.h"

/// The cut-based camera used after a crash and in replays.
class ActionCamera : public engine::Serializable<ActionCamera> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline ActionCamera* Instance = nullptr;

    /// Set by the crash state once the crashed rider rests or the crash is skipped.
    bool playerRested = false;
    /// True while the replay state lasts.
    bool handheldWobble = false;

    /// Switches the camera off and clears `playerRested`; once per level load.
    void Init();
    /// Switches the camera on and makes its first cut.
    void Activate() { active_ = true; }
    /// Switches the camera off.
    void Deactivate() { active_ = false; }
    [[nodiscard]] bool isActive() const { return active_; }

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

private:
    bool active_ = false;
};
