/*
 * Puts the material the scroll controller holds for one index on this object's renderer, once on
 * enable and again at start.
 */
#include "world/GetScrollMaterial.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Fields.h"
#include "world/MaterialScrollController.h"

void GetScrollMaterial::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "materialIndex", materialIndex);
}

void GetScrollMaterial::Apply() {
    // If the controller's Awake has not run by the first enable, the renderer keeps its material
    // until Start tries again.
    if (!MaterialScrollController::instance)
        return;
    if (auto* renderer = gameObject().GetComponent<engine::Renderer>())
        renderer->SetSharedMaterial(MaterialScrollController::instance->GetMaterial(materialIndex));
}
