#pragma once
// A rigid prop of a street section: knocked over by the traffic and the rider, put back when the
// section is reused.

#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"
#include "world/traffic/IUngroundable.h"

namespace engine {
class Rigidbody;
class GameObject;
}  // namespace engine

/// Takes its pose and body state at every enable and restores them at every disable. The first
/// counted collision of a dynamic, non-mobile body switches `disableOnTip` off and watches for
/// the tip-over (`OnTipOver`, its `onUnground`) and for the body coming to rest (which re-arms
/// the collision count). Collisions with the game manager's static-environment layers never count.
class SectionRigidBody : public engine::Serializable<SectionRigidBody>, public IUngroundable {
public:
    /// Tipped over once up · startUp falls below this.
    static constexpr float TIP_POINT = 0.9f;

    void VisitFields(engine::FieldVisitor& v);

    /// The first counted collision makes the body dynamic.
    bool nonKinematicOnCollision = false;
    /// The prop moves by itself: no tip or rest checks.
    bool isMobile = false;
    /// Switched off at the first counted collision of a dynamic, non-mobile body.
    std::vector<engine::Ref<engine::GameObject>> disableOnTip;

    bool hasCollided = false;
    bool hasTippedOver = false;
    /// State taken at enable (local pose; world up axis).
    glm::vec3 startPosition{0.0f};
    glm::quat startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool startKinematic = false;
    glm::vec3 startUp{0.0f, 1.0f, 0.0f};
    glm::vec3 startVelocity{0.0f};
    glm::vec3 startAngularVelocity{0.0f};

    /// Raised at a counted collision of a dynamic body.
    ResetOnCopy<engine::Event<>> OnKinmaticCollision;

    /// How a template binds an action to its prop being hit: `action` runs at every counted
    /// collision (`OnKinmaticCollision`) of the `SectionRigidBody` on `owner`'s object, while
    /// `owner` exists. Nothing when that object has none.
    static void BindCollision(engine::Component& owner, std::function<void()> action);
    ResetOnCopy<engine::Event<>> OnTipOver;
    engine::Event<>& onUnground() override { return *OnTipOver; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine TipCheck();
    engine::Routine RestCheck();

    ResetOnCopy<engine::Ref<engine::Rigidbody>> rb_;
};
