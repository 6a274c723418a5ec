#pragma once

#include "engine/physics/Joint.h"

namespace engine {

/// Holds the two bodies in their relative pose.
class FixedJoint : public Cloneable<FixedJoint, Joint> {
protected:
    void Describe(JointSettings& s) const override { s.type = JointSettings::Type::Fixed; }
};

}  // namespace engine
