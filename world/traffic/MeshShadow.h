#pragma once
// A blob shadow laid onto the ground under a prop, hidden when the prop is knocked off its place.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

/// Sits on the shadow mesh. Listens to the `onUnground` of every `IUngroundable` on `prop` and
/// its parents; `Ground` casts a ray straight down and lays the mesh (its forward axis along the
/// ground normal) just above the hit, or hides it when no ground is within reach.
class MeshShadow : public engine::Serializable<MeshShadow> {
public:
    /// Layers 8 and 16 (the street's ground and ramps).
    static constexpr std::uint32_t GROUND_LAYER_MASK = 65792;
    static constexpr float GROUND_OFFSET = 0.05f;
    static constexpr float RAYCAST_DISTANCE = 6.0f;
    static constexpr float RAYCAST_HEIGHT = 1.0f;

    void VisitFields(engine::FieldVisitor& v);

    /// The transform whose ungroundable parents are followed; its own when empty.
    engine::Ref<engine::Transform> prop;
    bool groundOnEnable = false;
    bool updateGroundAlignment = false;
    /// Seconds between two `Ground` calls while `updateGroundAlignment`.
    float updateRate = 0.25f;
    bool isUnshadowed = false;

    /// Lays the shadow onto the ground now (shows it again after `RemoveShadow`).
    void Ground();
    /// Hides the shadow, once per enable.
    void RemoveShadow();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { isUnshadowed = false; }

private:
    engine::Routine KeepGrounded();
    void Show(bool on);

    ResetOnCopy<engine::Ref<engine::Renderer>> shadowRenderer_;
};
