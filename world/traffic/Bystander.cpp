/*
 * Starts a street extra's animation at its own speed and lets other code swap its controller or
 * meshes. The animator is looked up by whichever of Awake and SetAnimationController needs it
 * first, so a controller can be set before Awake has run.
 */
#include "world/traffic/Bystander.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Fields.h"

void Bystander::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "animator", animator);
    engine::Field(v, "animatorSpeed", animatorSpeed);
}

void Bystander::Awake() {
    if (!animator) animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (engine::Animator* a = animator.get()) a->speed = animatorSpeed;
}

void Bystander::SetAnimationController(std::shared_ptr<engine::AnimatorController> controller) {
    if (!animator) animator = gameObject().GetComponentInChildren<engine::Animator>(true);
    if (engine::Animator* a = animator.get()) a->SetController(std::move(controller));
}

void Bystander::Skin(engine::GameObject& skin) {
    // The name map is built on the first call and reused afterwards. If two holders share a name,
    // the later one found takes the entry.
    if (meshFilterMap_->empty())
        for (engine::MeshFilter* holder : gameObject().GetComponentsInChildren<engine::MeshFilter>(true))
            (*meshFilterMap_)[holder->gameObject().name()] = holder;
    for (engine::MeshFilter* source : skin.GetComponentsInChildren<engine::MeshFilter>(true)) {
        const auto found = meshFilterMap_->find(source->gameObject().name());
        // A skin holder without a namesake is ignored, and a holder of this object that the skin
        // does not name keeps its mesh.
        if (found == meshFilterMap_->end()) continue;
        if (engine::MeshFilter* target = found->second.get()) target->sharedMesh = source->sharedMesh;
    }
}
