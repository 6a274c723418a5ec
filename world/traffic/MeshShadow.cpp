/*
 * Keeps a shadow mesh flat on the ground below its own position. Awake looks up the renderer and
 * ties the prop's knock-over event to RemoveShadow. Each enable shows the mesh and then grounds it
 * once, repeatedly or not at all, as the two flags say. Show does nothing while there is no
 * renderer.
 */
#include "world/traffic/MeshShadow.h"

#include "engine/resources/Fields.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Renderer.h"
#include "world/traffic/IUngroundable.h"

void MeshShadow::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "prop", prop);
    engine::Field(v, "groundOnEnable", groundOnEnable);
    engine::Field(v, "updateGroundAlignment", updateGroundAlignment);
    engine::Field(v, "updateRate", updateRate);
}

void MeshShadow::Awake() {
    if (!prop) prop = &transform();
    *shadowRenderer_ = gameObject().GetComponent<engine::Renderer>();
    engine::Ref<MeshShadow> self(this);
    IUngroundable::ListenInParents(*prop, [self] {
        if (self) self->RemoveShadow();
    });
}

void MeshShadow::OnEnable() {
    Show(true);
    if (groundOnEnable) Ground();
    if (updateGroundAlignment) StartRoutine(KeepGrounded());
}

engine::Routine MeshShadow::KeepGrounded() {
    while (true) {
        Ground();
        co_await engine::WaitForSeconds(updateRate);
    }
}

void MeshShadow::Ground() {
    engine::RaycastHit hit;
    // The ray starts RAYCAST_HEIGHT above the mesh so that ground level with it or slightly higher
    // is still hit. Started 1 up and 6 long, it finds ground down to 5 below the present position.
    const glm::vec3 origin = transform().position() + glm::vec3(0.0f, RAYCAST_HEIGHT, 0.0f);
    if (!engine::Physics::Raycast(origin, {0.0f, -1.0f, 0.0f}, hit, RAYCAST_DISTANCE, GROUND_LAYER_MASK,
                                  engine::QueryTriggerInteraction::Ignore)) {
        Show(false);
        return;
    }
    transform().SetRotation(engine::Quat::LookRotation(hit.normal));
    transform().SetPosition(hit.point + hit.normal * GROUND_OFFSET);
    Show(true);
}

void MeshShadow::RemoveShadow() {
    if (isUnshadowed) return;
    isUnshadowed = true;
    Show(false);
}

void MeshShadow::Show(bool on) {
    if (engine::Renderer* r = shadowRenderer_->get()) r->SetEnabled(on);
}
