#pragma once

#include <memory>
#include <vector>

#include "engine/canvas/EventData.h"
#include "engine/core/Behaviour.h"

namespace engine {

class EventSystem;

/// The protocol between the event system and an input module (a component on the event
/// system's object). Each frame the event system calls `UpdateModule` on every enabled module,
/// picks the active one (`IsModuleSupported`, `ShouldActivateModule`), calls `ActivateModule` /
/// `DeactivateModule` when that changes, and `Process` on the active one, which turns this
/// frame's input into events. Derive from `PointerInputModule` for pointers.
class BaseInputModule : public Behaviour {
public:
    ~BaseInputModule() override;
    BaseInputModule() = default;
    /// Copies settings only: a copy starts with no event data of its own.
    BaseInputModule(const BaseInputModule& other) : Behaviour(other) {}

    /// This frame's events (only on the active module).
    virtual void Process() = 0;
    /// Whether this module wants to be the active one. The base says yes while it is active and
    /// enabled; modules add their own conditions after it.
    [[nodiscard]] virtual bool ShouldActivateModule() { return isActiveAndEnabled(); }
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    /// Every frame, on every enabled module, before the choice of the active one.
    virtual void UpdateModule() {}
    /// Whether the device this module reads exists.
    [[nodiscard]] virtual bool IsModuleSupported() { return true; }
    [[nodiscard]] virtual bool IsPointerOverGameObject(int pointerId) const {
        (void)pointerId;
        return false;
    }

    /// The event system on this module's object (null when there is none).
    [[nodiscard]] EventSystem* eventSystem() const;

protected:
    /// The first hit with an object, or an empty result.
    [[nodiscard]] static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    /// Left or right when |x| > |y|, else up or down; None when the vector's length is below
    /// `deadZone`.
    [[nodiscard]] static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
    /// The nearest object that is `a` or above it and also `b` or above it; null when none.
    [[nodiscard]] static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

    /// One reused event for moves (reset, with the vector and its direction).
    [[nodiscard]] AxisEventData& GetAxisEventData(float x, float y, float deadZone);
    /// One reused plain event (reset).
    [[nodiscard]] BaseEventData& GetBaseEventData();
    /// Moves the pointer's hover onto `newEnter` (null: off everything): exit to the objects
    /// left, from the old entered one up to the common parent, then enter to the new ones.
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

    std::vector<RaycastResult> m_RaycastResultCache;

private:
    std::unique_ptr<AxisEventData> axisEvent_;
    std::unique_ptr<BaseEventData> baseEvent_;
};

} // namespace engine
