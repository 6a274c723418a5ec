#pragma once
// The game's entry to physics queries and settings.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>

#include "engine/math/Ray.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;

/// Static queries and switches of the engine's physics world. Every query is
/// read-only; hits come nearest first; "NonAlloc" forms fill the caller's buffer
/// and return how many they wrote (the nearest, when more were hit).
class Physics {
public:
    static constexpr std::uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr std::uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // --- Rays ---
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               std::uint32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The segment from `start` to `end`.
    static bool Linecast(glm::vec3 start, glm::vec3 end, RaycastHit& hit,
                         std::uint32_t layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- Shape casts (a shape already overlapping reports distance 0 and point zero) ---
    static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(glm::vec3 origin, float radius, glm::vec3 direction, std::span<RaycastHit> results,
                                  float maxDistance = kInfinity, std::uint32_t layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// A capsule with sphere centres `point1`, `point2`.
    static bool CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, std::uint32_t layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int CapsuleCastNonAlloc(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction,
                                   std::span<RaycastHit> results, float maxDistance = kInfinity,
                                   std::uint32_t layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- Overlaps ---
    static int OverlapSphereNonAlloc(glm::vec3 position, float radius, std::span<Collider*> results,
                                     std::uint32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- Settings ---
    /// Stops (or restores) contacts between two colliders. Either may be inactive
    /// (nothing happens then).
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int layer1, int layer2);
    [[nodiscard]] static glm::vec3 gravity();
    static void SetGravity(glm::vec3 gravity);
    [[nodiscard]] static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
