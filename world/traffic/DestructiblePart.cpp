/*
 * Plays one burst for a destroyed prop: it takes an effect from the manager at the part's position
 * and rotation, overrides its colour, size, emitter and count, then starts it. Without an effect,
 * a manager or a created system it quietly does nothing.
 */
#include "world/traffic/DestructiblePart.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Fields.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"

void DestructiblePart::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "fx", fx);
    engine::Field(v, "tint", tint);
    engine::Field(v, "emissionCount", emissionCount);
    engine::Field(v, "particleSize", particleSize);
    engine::Field(v, "shape", shape);
}

void DestructiblePart::Destruct(glm::vec3 force) {
    FXManager* manager = FXManager::instance;
    if (!fx || !manager) return;
    engine::Transform& t = transform();
    engine::ParticleSystem* ps = manager->CreateFX(*fx, t.position(), t.rotation(), force, false);
    if (!ps) return;
    ps->main.startColor = engine::MinMaxGradient(tint);
    ps->main.startSize = engine::MinMaxCurve(particleSize);
    const glm::vec3 scale = t.lossyScale();
    if (shape == Shape::Sphere) {
        ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
        // Half the largest axis, so a part scaled (1, 2, 0.5) gets a radius of 1.
        ps->shape.radius = 0.5f * std::max({scale.x, scale.y, scale.z});
    } else {
        // The engine's box emits from the volume; a part's box is small enough for that to read
        // as its surface bursting.
        ps->shape.shapeType = engine::ParticleSystemShapeType::Box;
        ps->shape.scale = scale;
    }
    // An effect without bursts keeps its own emission, and `emissionCount` is then unused.
    if (!ps->emission.bursts.empty()) {
        ps->emission.bursts.front().count = engine::MinMaxCurve(static_cast<float>(emissionCount));
    }
    // Started after all the overrides, so that the burst goes out with them in place.
    ps->Play();
}
