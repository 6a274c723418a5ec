/*
 * Recomputes one engine-wide shadow distance each frame from the current positions: a camera 10
 * units from the target with the default extra of 3 gives 13. When a reference is empty, the last
 * value stays in force.
 */
#include "world/traffic/ShadowScaler.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Fields.h"

void ShadowScaler::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "target", target);
    engine::Field(v, "sourceCamera", sourceCamera);
    engine::Field(v, "extraDistance", extraDistance);
}

void ShadowScaler::LateUpdate() {
    const engine::Transform* t = target.get();
    const engine::Camera* camera = sourceCamera.get();
    if (!t || !camera) return;
    engine::QualitySettings::shadowDistance =
        glm::distance(camera->transform().position(), t->position()) + extraDistance;
}
