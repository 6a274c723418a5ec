#pragma once

#include "engine/physics/Joint.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// A ball joint: twist about `axis` between the twist limits, swing in a cone.
class CharacterJoint : public Serializable<CharacterJoint, Joint> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    [[nodiscard]] glm::vec3 swingAxis() const { return swingAxis_; }
    /// Degrees.
    void SetLimits(glm::vec3 swingAxis, float lowTwist, float highTwist, float swing1, float swing2) {
        swingAxis_ = swingAxis;
        lowTwist_ = lowTwist;
        highTwist_ = highTwist;
        swing1_ = swing1;
        swing2_ = swing2;
        Remake();
    }

protected:
    void Describe(JointSettings& s) const override {
        s.type = JointSettings::Type::Character;
        s.swingAxis = swingAxis_;
        s.minAngle = lowTwist_;
        s.maxAngle = highTwist_;
        s.swing1Limit = swing1_;
        s.swing2Limit = swing2_;
    }

private:
    glm::vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float lowTwist_ = -20.0f, highTwist_ = 70.0f, swing1_ = 40.0f, swing2_ = 0.0f;
};

}  // namespace engine
