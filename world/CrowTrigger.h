#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

/// Resting crows in a section: when any collider enters the trigger, the resting model (child
/// "Mesh") hides and flying crows take off at the spawn points: one timed crow with fewer than
/// two points, one crow per point at once with more. Fires at most once per enabling.
class CrowTrigger : public engine::Serializable<CrowTrigger> {
public:
    /// Where crows take off; set in the editor.
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    /// The child "Mesh", when there is one.
    engine::Ref<engine::GameObject> crowMesh;
    bool spawned = false;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
