#pragma once
// Joints between a Rigidbody and another (or the world), for ragdolls.

#include "engine/core/Cloneable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

class Rigidbody;

/// Base of the joints. The joint is made in the first physics step in which its
/// own and its connected body exist, from the poses they have then.
class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    /// The other body; null joins to the world.
    [[nodiscard]] Rigidbody* connectedBody() const { return connected_.get(); }
    void SetConnectedBody(Rigidbody* body);
    /// In this object's frame, metres.
    [[nodiscard]] glm::vec3 anchor() const { return anchor_; }
    void SetAnchor(glm::vec3 a);
    /// In this object's frame.
    [[nodiscard]] glm::vec3 axis() const { return axis_; }
    void SetAxis(glm::vec3 a);
    [[nodiscard]] float breakForce() const { return breakForce_; }
    /// Newtons; 0 (the default) never breaks.
    void SetBreakForce(float newtons);
    [[nodiscard]] bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);
    /// False once it broke.
    [[nodiscard]] bool isIntact() const;

    // --- for the physics layer ---
    void SyncToWorld();
    void RemapReferences(const CloneMap& map) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The type and limits of the concrete joint.
    virtual void Describe(JointSettings& s) const = 0;
    void Remake();

private:
    void Release();
    Ref<Rigidbody> connected_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    float breakForce_ = 0.0f;
    bool enableCollision_ = false;
    JointId joint_;
    BodyId madeFor_, madeWith_;
    bool registered_ = false;
};

/// Holds the two bodies in their relative pose.
class FixedJoint : public Cloneable<FixedJoint, Joint> {
protected:
    void Describe(JointSettings& s) const override { s.type = JointSettings::Type::Fixed; }
};

/// Turns about `axis`, within [min, max] degrees when limited.
class HingeJoint : public Cloneable<HingeJoint, Joint> {
public:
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

/// A ball joint: twist about `axis` between the twist limits, swing in a cone.
class CharacterJoint : public Cloneable<CharacterJoint, Joint> {
public:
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
