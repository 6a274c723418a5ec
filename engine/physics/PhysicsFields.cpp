// The serialised fields of the physics components, and their registration for content files.

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/resources/Fields.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

// Binds the members of the physics components to the string keys under which a FieldVisitor meets
// them, and registers the concrete component types by name. A derived type's VisitFields first
// calls its base's, so the shared collider or joint fields come ahead of its own and sit beside
// them in one flat set of keys. The strings are the contract with content files: a member can be
// renamed freely, but a changed key or type name no longer matches existing content.
void Collider::VisitFields(FieldVisitor& v) {
    Field(v, "isTrigger", isTrigger_);
    Field(v, "friction", friction_);
    Field(v, "bounciness", bounciness_);
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Field(v, "center", center_);
    Field(v, "size", size_);
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Field(v, "center", center_);
    Field(v, "radius", radius_);
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Field(v, "center", center_);
    Field(v, "radius", radius_);
    Field(v, "height", height_);
    Field(v, "direction", direction_);
}

void MeshCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Field(v, "vertices", vertices_);
    Field(v, "indices", indices_);
    Field(v, "convex", convex_);
}

void CharacterController::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Field(v, "center", center_);
    Field(v, "height", height_);
    Field(v, "radius", radius_);
    Field(v, "skinWidth", skinWidth_);
    Field(v, "slopeLimit", slopeLimit_);
    Field(v, "stepOffset", stepOffset_);
    Field(v, "minMoveDistance", minMoveDistance_);
}

void WheelCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    Field(v, "radius", radius_);
    Field(v, "suspensionDistance", suspensionDistance_);
    Field(v, "mass", mass_);
    // BeginStruct decides whether the nested group is visited at all. EndStruct is called only
    // after it returned true, so the two stay paired; on false the members of spring_ are left
    // alone.
    if (v.BeginStruct("suspensionSpring")) {
        Field(v, "spring", spring_.spring);
        Field(v, "damper", spring_.damper);
        Field(v, "targetPosition", spring_.targetPosition);
        v.EndStruct();
    }
    // The pairs hold pointers, so Field works on forward_ and sideways_ themselves and not on
    // copies. Both curves use the same five keys and are told apart by the struct name alone. A
    // curve whose struct does not open is skipped without a call to EndStruct, and the other one
    // is still visited.
    for (auto [name, curve] : {std::pair{"forwardFriction", &forward_}, std::pair{"sidewaysFriction", &sideways_}}) {
        if (!v.BeginStruct(name)) continue;
        Field(v, "extremumSlip", curve->extremumSlip);
        Field(v, "extremumValue", curve->extremumValue);
        Field(v, "asymptoteSlip", curve->asymptoteSlip);
        Field(v, "asymptoteValue", curve->asymptoteValue);
        Field(v, "stiffness", curve->stiffness);
        v.EndStruct();
    }
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    Field(v, "mass", mass_);
    Field(v, "drag", drag_);
    Field(v, "angularDrag", angularDrag_);
    Field(v, "maxAngularVelocity", maxAngularVelocity_);
    Field(v, "useGravity", useGravity_);
    Field(v, "isKinematic", isKinematic_);
    Field(v, "detectCollisions", detectCollisions_);
    Field(v, "interpolation", interpolation_);
    Field(v, "constraints", constraints_);
}

void Joint::VisitFields(FieldVisitor& v) {
    Field(v, "connectedBody", connected_);
    Field(v, "anchor", anchor_);
    Field(v, "axis", axis_);
    Field(v, "breakForce", breakForce_);
    Field(v, "enableCollision", enableCollision_);
}

void HingeJoint::VisitFields(FieldVisitor& v) {
    Joint::VisitFields(v);
    Field(v, "useLimits", useLimits_);
    // Both limits are visited whatever useLimits_ holds, so switching limits off does not drop
    // their values.
    Field(v, "min", min_);
    Field(v, "max", max_);
}

void CharacterJoint::VisitFields(FieldVisitor& v) {
    Joint::VisitFields(v);
    Field(v, "swingAxis", swingAxis_);
    Field(v, "lowTwistLimit", lowTwist_);
    Field(v, "highTwistLimit", highTwist_);
    Field(v, "swing1Limit", swing1_);
    Field(v, "swing2Limit", swing2_);
}

// Collider and Joint are absent because they only contribute fields through the types derived from
// them. Each string is what a component entry in a prefab gives as its "type", so it has to match
// the content exactly.
void RegisterPhysicsTypes() {
    TypeRegistry::RegisterComponent<BoxCollider>("BoxCollider");
    TypeRegistry::RegisterComponent<SphereCollider>("SphereCollider");
    TypeRegistry::RegisterComponent<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::RegisterComponent<MeshCollider>("MeshCollider");
    TypeRegistry::RegisterComponent<CharacterController>("CharacterController");
    TypeRegistry::RegisterComponent<WheelCollider>("WheelCollider");
    TypeRegistry::RegisterComponent<Rigidbody>("Rigidbody");
    TypeRegistry::RegisterComponent<HingeJoint>("HingeJoint");
    TypeRegistry::RegisterComponent<CharacterJoint>("CharacterJoint");
}

} // namespace engine
