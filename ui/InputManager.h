#pragma once
// This frame's steering and jump for the player's skater.

#include <array>

#include "engine/resources/Serializable.h"

/// The level's input for the player's skater: once per frame it combines the three soft
/// buttons (left, jump, right) with the "Horizontal" axis and the "Jump" button into `turn` and
/// `jump`. The run's states and the tutorial block and override it.
class InputManager : public engine::Serializable<InputManager> {
public:
    /// The soft-button inputs.
    enum class InputKey { Left = 0, Jump = 1, Right = 2 };

    void VisitFields(engine::FieldVisitor&) {}

    static inline InputManager* Instance = nullptr;
    [[nodiscard]] static bool hasInstance() { return Instance != nullptr; }

    /// Writes the held state of a soft-button input.
    void SetDown(InputKey input, bool isDown) { state_[static_cast<std::size_t>(input)] = isDown; }
    [[nodiscard]] bool isDown(InputKey input) const { return state_[static_cast<std::size_t>(input)]; }

    /// While set `jump` reads false whatever is pressed.
    bool blockJump = false;
    /// While set `turn` reads 0 whatever is pressed.
    bool blockTurn = false;
    /// While set (and `blockJump` is not) `jump` reads true.
    bool jumpOverride = false;
    /// This frame's steering, -1 (left) to 1 (right).
    float turn = 0;
    /// This frame's jump after blocking and override; true on every frame it is held.
    bool jump = false;
    /// This frame's jump before blocking and override.
    [[nodiscard]] bool jumpRaw() const { return jumpRaw_; }

protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void Update() override;

private:
    std::array<bool, 3> state_{};
    bool jumpRaw_ = false;
};
