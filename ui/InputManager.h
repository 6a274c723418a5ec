#pragma once
// This frame's steering and jump button for the player's skater.

#include "engine/resources/Serializable.h"

/// The level's input for the player's skater: this frame's turn and jump, read once per frame
/// from the "Horizontal" axis and the "Jump" button, and the blocks the game core sets while the
/// intro or the start of a ghost race runs. (Touch zones, overrides and the gamepad are
/// completed with the input work.)
class InputManager : public engine::Serializable<InputManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline InputManager* Instance = nullptr;

    /// While set the turn reads 0 / the jump reads up.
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
    void Update() override;
};
