/*
 * Forwards static query calls to the PhysicsWorld owned by PhysicsScene and turns the world's
 * PhysicsHit records into RaycastHit. Single-hit shape casts and the NonAlloc casts wrap their
 * world query in a lambda for FirstHit or AllHits, which supply the buffer it fills. A settings
 * change takes two steps: a copy of the stored settings is edited and stored back, then the live
 * world is updated if there is one. The stored settings therefore hold the value with or without a
 * world.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

namespace {

// Fetched anew at each use. The scene is released with its last component, so a kept reference
// could dangle.
PhysicsWorld& World() { return PhysicsScene::Get().world(); }

// `out` must be at least as long as `hits`, as nothing here checks it; AllHits meets this by
// sizing its buffer from `out`.
int Convert(std::span<const PhysicsHit> hits, std::span<RaycastHit> out) {
    PhysicsScene& scene = PhysicsScene::Get();
    for (std::size_t i = 0; i < hits.size(); ++i) out[i] = scene.ToRaycastHit(hits[i]);
    return static_cast<int>(hits.size());
}

/// Runs an all-hits query into a buffer the size of the caller's.
template <class Query>
int AllHits(std::span<RaycastHit> out, Query&& query) {
    std::vector<PhysicsHit> hits(out.size());
    const int n = query(std::span<PhysicsHit>(hits));
    // Converts just the n records the query wrote. With 8 slots and 3 hits, slots 0 to 2 are
    // filled and 3 to 7 keep what the caller had there.
    return Convert(std::span<const PhysicsHit>(hits).first(static_cast<std::size_t>(n)), out);
}

/// The nearest hit of an all-hits query (initial overlaps count as nearest).
template <class Query>
bool FirstHit(RaycastHit& hit, Query&& query) {
    // One slot is enough, since a query that hits more than fits keeps the nearest.
    std::array<PhysicsHit, 1> one{};
    if (query(std::span<PhysicsHit>(one)) == 0) return false;
    hit = PhysicsScene::Get().ToRaycastHit(one[0]);
    return true;
}

}  // namespace

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, maxDistance, layerMask, triggers).has_value();
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const auto found = World().Raycast(origin, direction, maxDistance, layerMask, triggers);
    // On a miss `hit` keeps its old contents, so callers must test the result before reading it.
    if (!found) return false;
    hit = PhysicsScene::Get().ToRaycastHit(*found);
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance,
                             std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return AllHits(results, [&](std::span<PhysicsHit> buf) {
        return World().RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers, buf);
    });
}

bool Physics::Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    const glm::vec3 d = end - start;
    const float length = glm::length(d);
    // Guards the division below. Two equal points give no direction, so the answer is false even
    // if they lie inside a collider.
    if (length <= 0.0f) return false;
    // The length doubles as the reach: from (0,0,0) to (0,3,4) it casts along (0, 0.6, 0.8) for 5
    // m and no further.
    return Raycast(start, d / length, hit, length, layerMask, triggers);
}

bool Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return FirstHit(hit, [&](std::span<PhysicsHit> buf) {
        return World().SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, buf);
    });
}

int Physics::SphereCastNonAlloc(glm::vec3 origin, float radius, glm::vec3 direction, std::span<RaycastHit> results,
                                float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return AllHits(results, [&](std::span<PhysicsHit> buf) {
        return World().SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers, buf);
    });
}

bool Physics::CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, RaycastHit& hit,
                          float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return FirstHit(hit, [&](std::span<PhysicsHit> buf) {
        return World().CapsuleCastAll(point1, point2, radius, direction, maxDistance, layerMask, triggers, buf);
    });
}

int Physics::CapsuleCastNonAlloc(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction,
                                 std::span<RaycastHit> results, float maxDistance, std::uint32_t layerMask,
                                 QueryTriggerInteraction triggers) {
    return AllHits(results, [&](std::span<PhysicsHit> buf) {
        return World().CapsuleCastAll(point1, point2, radius, direction, maxDistance, layerMask, triggers, buf);
    });
}

int Physics::OverlapSphereNonAlloc(glm::vec3 position, float radius, std::span<Collider*> results,
                                   std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The world reports ids, so they are gathered here first and then resolved to Collider
    // pointers through the scene. Slots of `results` from n on are left as they were.
    std::vector<ColliderId> ids(results.size());
    const int n = World().OverlapSphere(position, radius, layerMask, triggers, ids);
    PhysicsScene& scene = PhysicsScene::Get();
    for (int i = 0; i < n; ++i) results[static_cast<std::size_t>(i)] = scene.ColliderOf(ids[static_cast<std::size_t>(i)]);
    return n;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // A collider without an id is unknown to the world. The request is not kept for later, so it
    // has to be made again once both colliders have ids.
    if (!a || !b || a->physicsId().IsNull() || b->physicsId().IsNull()) return;
    World().IgnoreCollision(a->physicsId(), b->physicsId(), ignore);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsLayers settings = PhysicsScene::Settings();
    // The settings store which pairs collide, hence the negation here and in
    // GetIgnoreLayerCollision.
    settings.SetCollides(layer1, layer2, !ignore);
    PhysicsScene::SetSettings(std::move(settings));
    if (PhysicsScene::Exists()) World().SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return !PhysicsScene::Settings().Collides(layer1, layer2);
}

glm::vec3 Physics::gravity() { return PhysicsScene::Settings().gravity; }

void Physics::SetGravity(glm::vec3 g) {
    PhysicsLayers settings = PhysicsScene::Settings();
    settings.gravity = g;
    // Both places need the value: gravity() reads the stored settings, while a live world steps
    // with what it was given.
    PhysicsScene::SetSettings(std::move(settings));
    if (PhysicsScene::Exists()) World().SetGravity(g);
}

bool Physics::queriesHitTriggers() { return PhysicsScene::Settings().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsLayers settings = PhysicsScene::Settings();
    settings.queriesHitTriggers = hit;
    PhysicsScene::SetSettings(std::move(settings));
    // The world has its own flag, so storing the settings alone would leave a live world on the
    // old value.
    if (PhysicsScene::Exists()) World().queriesHitTriggers = hit;
}

}  // namespace engine
