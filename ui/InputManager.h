#pragma once
// This frame's steering and jump button for the player's skater.

#include "engine/resources/Serializable.h"

/// The level's input component: reads the steering axis and the jump button once per frame,
/// with switches that block either. (Touch zones, overrides and the gamepad are completed with
/// the input work.)
class InputManager : public engine::Serializable<InputManager> {
public:
    /// The level's input component, or null.
    static inline InputManager* Instance = nullptr;

    void VisitFields(engine::FieldVisitor& v);

    /// This frame's steering, -1 (left) to 1 (right).
    float turn = 0.0f;
    /// The jump button as held this frame.
    bool jump = false;
    /// While set the turn reads 0 / the jump reads up (intro, start of a ghost race).
    bool blockJump = false;
    bool blockTurn = false;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};
