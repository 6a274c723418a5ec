#pragma once
// A traffic lane of a street section.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"
#include "world/ResetOnCopy.h"
#include "world/SeededRandom.h"

namespace engine {
class GameObject;
class Spline;
}  // namespace engine
class Vehicle;
class VehicleControlNode;
class WorldSection;

/// A lane inside a section template: the curve of its child "Path", its control nodes and a small
/// pool of vehicles whose templates come from expanding `axiom` in the prop rules. Every choice
/// comes from the lane's own generator, seeded at each enable from the replay hook (or a fresh
/// seed from `globalSeeder`, reported through `onSetSeed`), so replays rebuild the same traffic.
/// When its section is generated it fills the pool and, once play has begun, places vehicles at
/// its nodes; at the section's tear-down the vehicles go back to the street builder's prop pool.
class VehicleSpawner : public engine::Serializable<VehicleSpawner> {
public:
    static constexpr const char* DEFAULT_AXIOM = "DrivingCars";
    /// Fresh lane seeds lie in 0 to this, which the replay file's int16 keeps exactly.
    static constexpr int32_t MAX_FRESH_SEED = 32766;

    /// Seed hook of the replay: a recorded seed, or −1 for none.
    static inline std::function<int32_t()> onGetSeed;
    /// Record hook of the replay: each newly drawn lane seed.
    static inline std::function<void(int32_t)> onSetSeed;
    /// While false, no lane starts spawning (set by the run's play state).
    static inline bool bAllowUpdates = false;
    /// Supplies new lane seeds; unseeded, made on first use.
    [[nodiscard]] static SeededRandom& globalSeeder();

    void VisitFields(engine::FieldVisitor& v);

    /// Templates drawn into the pool, and the most vehicles driving at once.
    int32_t maxActiveVehicles = 1;
    int32_t activeVehicles = 0;
    /// Seconds of game time between two spawn attempts (a draw between the two).
    float minSpawnDelay = 1.0f;
    float maxSpawnDelay = 2.0f;
    std::string axiom = DEFAULT_AXIOM;
    /// Vehicles drive from the curve's end (tf 1) towards its start.
    bool inversePath = false;
    /// Game time the pool was last filled; the clock of the lane's wander.
    float timeEnabled = 0.0f;

    /// The pool: each template instance's `Vehicle` (on its child "Body") and the instance.
    std::vector<engine::Ref<Vehicle>> vehicles;
    std::vector<engine::Ref<engine::GameObject>> vehicleProps;
    /// Control nodes in driving order.
    std::vector<engine::Ref<VehicleControlNode>> nodes;

    [[nodiscard]] engine::Spline* path() const { return path_->get(); }
    [[nodiscard]] WorldSection* section() const { return section_->get(); }
    [[nodiscard]] SeededRandom* rng() const { return rng_->get(); }

    // --- Section callbacks --------------------------------------------------------------------
    /// Starts the spawning routine when the lane is active (the section's generator is unused).
    void Generate(SeededRandom& sectionRng);
    /// Forgets the section and empties the pool.
    void TearDown();

    // --- Pool and nodes -----------------------------------------------------------------------
    void InitPool();
    void ClearPool();
    void LoadNodes();
    /// Index of a node where a vehicle may appear, or −1 (one ranged draw).
    [[nodiscard]] int GetRandomSpawn(bool prewarm);
    /// Index of an inactive pool vehicle, or −1 (one ranged draw).
    [[nodiscard]] int GetNextVehicleIndex();
    /// Places pool vehicle `vehicleIndex` at node `nodeIndex` and activates it.
    void PlaceVehicle(int nodeIndex, int vehicleIndex);
    /// Switches the vehicle's template instance off; one fewer driving.
    void Despawn(Vehicle& vehicle);

    // --- Curve --------------------------------------------------------------------------------
    /// Recomputes the vehicle's steering target and governing node.
    void UpdateTargets(Vehicle& vehicle);
    [[nodiscard]] float GetNearestPointTF(glm::vec3 worldPosition) const;
    [[nodiscard]] float TFToDistance(float tf) const;
    [[nodiscard]] float DistanceToTF(float distance) const;
    /// World point (fast evaluation) and orientation (reversed with `inversePath`) at tf.
    void GetPositionAndRotation(float tf, glm::vec3& position, glm::quat& rotation) const;
    /// The node a vehicle at `vehicleTf` is governed by, walking on from `currentNodeIndex`.
    [[nodiscard]] int UpdateControlNodeIndex(int currentNodeIndex, float vehicleTf) const;
    [[nodiscard]] VehicleControlNode* GetControlNode(int index) const;
    [[nodiscard]] float UpdateLerp(float distance, float increase) const {
        return inversePath ? distance - increase : distance + increase;
    }
    [[nodiscard]] bool IsAtEnd(float tf) const { return inversePath ? tf <= 0.0f : tf >= 1.0f; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    /// The seed of the lane's generator since its last enable (-1 for an unseeded one).
    int32_t seed_ = -1;
    engine::Routine Spawning();
    void Seed();

    ResetOnCopy<engine::Ref<engine::Spline>> path_;
    ResetOnCopy<engine::Ref<WorldSection>> section_;
    ResetOnCopy<std::unique_ptr<SeededRandom>> rng_;
};
