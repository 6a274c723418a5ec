#pragma once

#include "engine/physics/Joint.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// Holds the two bodies in their relative pose.
class FixedJoint : public Serializable<FixedJoint, Joint> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);

protected:
    void Describe(JointSettings& s) const override { s.type = JointSettings::Type::Fixed; }
};

}  // namespace engine
