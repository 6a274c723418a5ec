/*
 * Awake copies the authored entries, LateUpdate advances the offsets of the copies, and
 * GetMaterial hands out those same copies, so one write reaches the renderers holding them. `mats`
 * keeps the authored values while `clonedMats` carries the running offsets. GetMaterial has
 * nothing to return until Awake has run.
 */
#include "world/MaterialScrollController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

#include <cmath>

void MaterialScrollInfo::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "mat", mat);
    engine::Field(v, "uvAnimationRate", uvAnimationRate);
    engine::Field(v, "uvOffset", uvOffset);
}

void MaterialScrollController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "mats", mats);
}

void MaterialScrollController::Awake() {
    instance = this;
    clonedMats.clear();
    for (const MaterialScrollInfo& info : mats) {
        MaterialScrollInfo clone = info;
        if (info.mat)
            clone.mat = std::make_shared<engine::Material>(*info.mat);
        // An entry without a material is kept too, so indices in `clonedMats` match those in
        // `mats`.
        clonedMats.push_back(std::move(clone));
    }
}

std::shared_ptr<engine::Material> MaterialScrollController::GetMaterial(int index) const {
    if (index < 0 || index >= static_cast<int>(clonedMats.size()))
        return nullptr;
    return clonedMats[static_cast<size_t>(index)].mat;
}

void MaterialScrollController::LateUpdate() {
    if (mats.empty()) {
        gameObject().SetActive(false);
        return;
    }
    const float dt = engine::Time::deltaTime();
    for (MaterialScrollInfo& info : clonedMats) {
        // fmod keeps the sign, so a negative rate wraps through (-1, 0].
        info.uvOffset.x = std::fmod(info.uvOffset.x + info.uvAnimationRate.x * dt, 1.0f);
        // An offset of 0.9 that moves by 0.2 becomes 1.1 and wraps to 0.1.
        info.uvOffset.y = std::fmod(info.uvOffset.y + info.uvAnimationRate.y * dt, 1.0f);
        if (info.mat)
            info.mat->SetTextureOffset("_MainTex", info.uvOffset);
    }
}

void MaterialScrollController::OnDestroy() {
    // A later controller may have taken over `instance`; destroying the earlier one must not clear
    // it.
    if (instance == this)
        instance = nullptr;
}
