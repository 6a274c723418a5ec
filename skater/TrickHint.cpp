/*
 * Fades a mesh in and out through its vertex alpha, depending on where the skater is along z.
 * Enabling finds the skater, takes over the tuning and prepares a private mesh; each update then
 * moves the fade value and writes the colours. With no skater at enable time there is no target,
 * and updates do nothing.
 */
#include "skater/TrickHint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"

void TrickHint::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "pivot", pivot);
}

void TrickHint::Awake() {
    if (!pivot) pivot = &transform();
    meshFilter_ = gameObject().GetComponent<engine::MeshFilter>();
}

void TrickHint::OnEnable() {
    Skater* skater = Skater::Instance;
    if (!skater) return;
    target_ = &skater->transform();
    if (const SkateController* c = skater->movement.get(); c && c->config()) {
        startColor = c->config()->trickHintColor;
        showRange = c->config()->trickHintRange;
        fadeTime = c->config()->trickHintFadeTime;
    }
    engine::MeshFilter* filter = meshFilter_.get();
    if (!mesh_ && filter && filter->sharedMesh) {
        mesh_ = std::make_shared<engine::Mesh>(*filter->sharedMesh);
        filter->sharedMesh = mesh_;
        vertColours_.assign(static_cast<std::size_t>(mesh_->vertexCount()), startColor);
    }
    time = 0.0f;
    isShown = false;
    ApplyColours();
}

void TrickHint::OnDisable() {
    target_ = nullptr;
}

void TrickHint::Update() {
    const engine::Transform* t = target_.get();
    const engine::Transform* p = pivot.get();
    if (!t || !p) return;
    const float z = t->position().z;
    const float pivotZ = p->position().z;
    // Both ends count: with the pivot at z 80 and a range of 60, the sign is shown from z 20 to z
    // 80.
    isShown = z >= pivotZ - showRange && z <= pivotZ;
    // A fade time of 2 s and a frame of 0.1 s move the value by 0.05; a fade time of zero or less
    // goes the whole way in one update.
    const float delta = fadeTime > 0.0f ? engine::Time::unscaledDeltaTime() / fadeTime : 1.0f;
    time = std::clamp(time + (isShown ? delta : -delta), 0.0f, 1.0f);
    ApplyColours();
}

void TrickHint::ApplyColours() {
    if (!mesh_) return;
    engine::Color c = startColor;
    c.a *= time;
    std::fill(vertColours_.begin(), vertColours_.end(), c);
    mesh_->SetColors(vertColours_);
}
