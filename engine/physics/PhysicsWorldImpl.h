#pragma once
// Private state of PhysicsWorld, shared by its implementation files only.

#include <map>
#include <set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SlotTable.h"

namespace engine {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const PhysicsPose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline PhysicsPose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

/// userIndex of every Bullet object the world adds: which table userIndex2 indexes.
enum ObjectKind : int { kKindCollider = 1, kKindBody = 2 };

struct ColliderRec {
    ColliderSettings s;
    std::unique_ptr<PhysicsShape> shape;
    /// Own Bullet object of a static, trigger or character collider; null for a
    /// solid collider of a body (that one is a child of the body's compound).
    std::unique_ptr<btCollisionObject> object;
    int child = -1;  ///< index in the body's compound, or -1
    bool inWorld = false;
    bool isCharacter = false;
};

struct BodyRec {
    BodySettings s;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  ///< stands in while the body has no solid collider
    std::unique_ptr<btRigidBody> rb;
    std::vector<std::uint32_t> colliders;       ///< attached colliders, in attach order
    std::vector<std::uint32_t> childColliders;  ///< collider of each compound child
    glm::vec3 com{0.0f};                        ///< centre of mass in the object's frame
    PhysicsPose prevPose;                       ///< object pose before the last step
    glm::vec3 prevVelocity{0.0f};               ///< velocity before the last step
    glm::vec3 force{0.0f}, torque{0.0f};        ///< newtons and N·m for the next step
    glm::vec3 deltaV{0.0f}, deltaW{0.0f};       ///< velocity changes for the next step
    std::optional<glm::vec3> targetPosition;
    std::optional<glm::quat> targetRotation;
    bool inWorld = false;
};

struct JointRec {
    JointSettings s;
    std::unique_ptr<btTypedConstraint> constraint;
};

struct WheelRec {
    WheelSettings s;
    float motorTorque = 0.0f, brakeTorque = 0.0f, steerAngle = 0.0f;
    bool enabled = true;
    float spin = 0.0f;          ///< radians turned so far
    float angularSpeed = 0.0f;  ///< radians/s
    float extension = 0.0f;     ///< metres below the suspension top at the last step
    PhysicsWorld::WheelState state;
};

struct CharacterRec {
    CharacterSettings s;
    std::uint32_t collider = 0;  ///< slot of the capsule's collider
    bool grounded = false;
    std::vector<CharacterHit> hits;
};

/// A touching pair of colliders in one step.
struct PairState {
    ColliderId a, b;
    BodyId bodyA, bodyB;
    bool isTrigger = false;
    std::vector<ContactPointData> points;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsLayers layers);
    ~Impl();

    PhysicsLayers layers;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    } filter;

    SlotTable<ColliderRec, ColliderId> colliders;
    SlotTable<BodyRec, BodyId> bodies;
    SlotTable<JointRec, JointId> joints;
    SlotTable<WheelRec, WheelId> wheels;
    SlotTable<CharacterRec, CharacterId> characters;
    std::set<std::pair<std::uint32_t, std::uint32_t>> ignored;  ///< collider slot pairs, low first
    std::map<std::pair<std::uint32_t, std::uint32_t>, PairState> touching;
    ContactListener* listener = nullptr;
    bool stepping = false;
    const bool* queriesHitTriggersRef = nullptr;  ///< PhysicsWorld::queriesHitTriggers
    float lastDt = 1.0f / 30.0f;

    // -- helpers shared by the implementation files --
    void RequireNotStepping(const char* what) const;
    void AddObject(ColliderRec& c);
    void RemoveObject(ColliderRec& c);
    void AddBodyObject(BodyRec& b);
    void RemoveBodyObject(BodyRec& b);
    /// Re-adds a Bullet object so its pairs are filtered afresh.
    void Refresh(btCollisionObject* object);
    void RefreshAll();
    void RebuildBody(BodyRec& b);
    void UpdateBodyMass(BodyRec& b);
    PhysicsPose ObjectPose(const BodyRec& b) const;
    void PlaceBody(BodyRec& b, const PhysicsPose& objectPose);
    void SyncAttachedObjects(BodyRec& b);
    PhysicsPose ColliderWorldPose(const ColliderRec& c) const;
    /// The collider of a Bullet object (for a body: of compound child `child`), or null.
    ColliderRec* ColliderOf(const btCollisionObject* object, int child, std::uint32_t* slot = nullptr) const;
    /// Whether any collider a query may report for `object` passes `accepts(slot, collider)`. A
    /// query's broadphase test uses it to skip, before the narrow phase, objects whose every hit its
    /// result callback would drop.
    template <class Accepts>
    bool AnyColliderOf(const btCollisionObject* object, Accepts&& accepts) const {
        if (object->getUserIndex() != kKindBody) {
            const auto slot = static_cast<std::uint32_t>(object->getUserIndex2());
            const ColliderRec* c = colliders.AtIndex(slot);
            return c && accepts(slot, *c);
        }
        const BodyRec* b = bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex2()));
        if (!b) return false;
        for (const std::uint32_t slot : b->childColliders)
            if (const ColliderRec* c = colliders.AtIndex(slot); c && accepts(slot, *c)) return true;
        return false;
    }
    int LayerOf(const btCollisionObject* object) const;
    void ForgetIgnores(std::uint32_t slot);
    bool PairIgnored(std::uint32_t a, std::uint32_t b) const;
    /// Whether a query with these settings reports this collider.
    bool QueryAccepts(const ColliderRec& c, std::uint32_t mask, QueryTriggerInteraction triggers) const;

    void ApplyPendingForces(float dt);
    void UpdateWheels(float dt);
    void GatherContacts(std::vector<ContactEvent>& events);
};

}  // namespace engine
