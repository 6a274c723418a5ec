#pragma once
// A puff where a prop is knocked off its place.

#include <memory>

#include "engine/resources/Serializable.h"

class ParticleFX;

/// Listens, from its creation, to every knock-over (`IUngroundable::onUnground`) among its
/// children and plays a pooled `particleFx` at itself for each.
class PropImpactEffect : public engine::Serializable<PropImpactEffect> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::shared_ptr<ParticleFX> particleFx;

    void Impact();

protected:
    void Awake() override;
};
