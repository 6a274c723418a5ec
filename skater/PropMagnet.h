#pragma once
// Pulls a prop's rigid body towards a target while it is within reach.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Serializable.h"

/// Each physics step within `maxDistance` of `target` the prop's body gets a force towards it
/// of distance × strength: `pullBackStrength` when the target is behind along the street
/// (smaller z), else `pullForwardStrength`.
class PropMagnet : public engine::Serializable<PropMagnet> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> target;
    float pullForwardStrength = 5;
    float pullBackStrength = 2;
    /// Metres.
    float maxDistance = 15;
    /// The prop's body, found when the component is created.
    engine::Ref<engine::Rigidbody> rb;

protected:
    void Awake() override;
    void FixedUpdate() override;
};
