#pragma once
// Joints between a Rigidbody and another (or the world), for ragdolls.

#include "engine/core/Cloneable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

class FieldVisitor;

class Rigidbody;

/// Base of the joints. The joint is made in the first physics step in which its
/// own and its connected body exist, from the poses they have then.
class Joint : public Component {
public:
    /// The fields content files set, for the derived types' lists.
    void VisitFields(FieldVisitor& v);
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

}  // namespace engine
