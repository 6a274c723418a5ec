#pragma once

#include "engine/resources/Serializable.h"

/// The level's input for the player's skater: this frame's turn and jump, and the blocks the
/// game core sets while the intro or the start of a ghost race runs.
class InputManager : public engine::Serializable<InputManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline InputManager* Instance = nullptr;

    bool blockJump = false;
    bool blockTurn = false;
    /// This frame's steering, -1 (left) to 1 (right).
    float turn = 0;
    /// The jump button as held this frame.
    bool jump = false;

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};
