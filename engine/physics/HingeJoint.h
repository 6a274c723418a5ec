#pragma once

#include "engine/physics/Joint.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// Turns about `axis`, within [min, max] degrees when limited.
class HingeJoint : public Serializable<HingeJoint, Joint> {
public:
    /// The fields content files set (engine/resources).
    void VisitFields(FieldVisitor& v);
    [[nodiscard]] bool useLimits() const { return useLimits_; }
    void SetLimits(bool use, float minDegrees, float maxDegrees) {
        useLimits_ = use;
        min_ = minDegrees;
        max_ = maxDegrees;
        Remake();
    }

protected:
    void Describe(JointSettings& s) const override {
        s.type = JointSettings::Type::Hinge;
        s.useLimits = useLimits_;
        s.minAngle = min_;
        s.maxAngle = max_;
    }

private:
    bool useLimits_ = false;
    float min_ = 0.0f, max_ = 0.0f;
};

}  // namespace engine
