#pragma once
// The engine's physics world and the glue between it and the components.

#include <memory>
#include <span>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class Component;

/// Owns the world while physics components exist. In each fixed step of the
/// frame it pushes moved transforms and changed layers into the world, steps it by
/// Time::fixedDeltaTime, writes the dynamic bodies back to their transforms and
/// then makes the contact calls, trigger and collision enter/stay/exit, to the
/// active, enabled components of both objects (and of each rigid body's object).
class PhysicsScene : public ContactListener {
public:
    /// The scene, created with its world on first use.
    [[nodiscard]] static PhysicsScene& Get();
    [[nodiscard]] static bool Exists();

    /// The layer table new worlds start from: by default "ProjectSettings/Physics.json"
    /// under $ZS_CONTENT_DIR (or ./content), else the built-in table.
    [[nodiscard]] static const PhysicsLayers& Settings();
    static void SetSettings(PhysicsLayers layers);

    [[nodiscard]] PhysicsWorld& world() { return *world_; }

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Joint& j);
    void Unregister(Joint& j);

    /// A collider left the world (disabled or deactivated): its pairs still end with an
    /// exit call in the next step, so the component stays reachable until then.
    void Retire(ColliderId id, Collider& c);
    /// The component is being destroyed: never name it again.
    void Forget(Collider& c);

    /// The component behind a world handle (or a handle retired since the last step), or null.
    [[nodiscard]] Collider* ColliderOf(ColliderId id) const;
    [[nodiscard]] Rigidbody* BodyOf(BodyId id) const;
    [[nodiscard]] RaycastHit ToRaycastHit(const PhysicsHit& hit) const;

    /// One fixed step (the engine calls it in the frame's physics phase).
    void Step(float dt);

    ~PhysicsScene() override;

private:
    PhysicsScene();
    void OnContact(const ContactEvent& event) override;
    void Deliver(const ContactEvent& event, std::span<const ContactPointData> points);
    void ReleaseIfUnused();

    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<std::pair<ColliderId, Collider*>> retired_;
    struct Pending {
        ContactEvent event;
        std::vector<ContactPointData> points;
    };
    std::vector<Pending> pending_;
    int hookId_ = 0;
    bool stepping_ = false;
};

/// Calls a component's contact hooks from the physics layer.
struct ContactCalls {
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerStay(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void CollisionEnter(Component& c, const Collision& collision);
    static void CollisionStay(Component& c, const Collision& collision);
    static void CollisionExit(Component& c, const Collision& collision);
    static void ControllerHit(Component& c, const ControllerColliderHit& hit);
};

}  // namespace engine
