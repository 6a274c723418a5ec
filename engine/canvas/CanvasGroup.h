#pragma once

#include "engine/resources/Serializable.h"

namespace engine {

class GameObject;

/// Fades and switches off a whole branch of an interface. Groups nest: alphas multiply, and
/// interactable / blocks-raycasts are off when any group above says off, up to a group that
/// ignores its parents.
class CanvasGroup final : public Serializable<CanvasGroup> {
public:
    ~CanvasGroup() override;
    void VisitFields(FieldVisitor& v);

    float alpha = 1.0f;
    /// Off: the selectables below take no input and look disabled.
    bool interactable = true;
    /// Off: the graphics below are invisible to pointer raycasts.
    bool blocksRaycasts = true;
    /// Stops the walk up at this group.
    bool ignoreParentGroups = false;

    /// The product of the alphas of the enabled groups at and above `object`.
    [[nodiscard]] static float AlphaOf(const GameObject& object);
    /// False when an enabled group at or above `object` is not interactable.
    [[nodiscard]] static bool InteractableAt(const GameObject& object);
    /// False when an enabled group at or above `object` does not block raycasts.
    [[nodiscard]] static bool BlocksRaycastsAt(const GameObject& object);
};

} // namespace engine
