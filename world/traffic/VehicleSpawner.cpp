/*
 * Runs one lane of traffic. Enabling it prepares a generator and registers two callbacks with the
 * enclosing section: generation starts the spawning routine, tear-down empties the pool. The
 * routine fills `vehicles` and `vehicleProps`, sorts `nodes`, then pairs a free node with a free
 * vehicle while `activeVehicles` is below the limit; `Despawn` lowers that count and frees the
 * vehicle again. `UpdateTargets` gives a vehicle its steering target and node along the curve.
 * Pool, delays and choices share one generator, so a replay depends on the order and number of
 * draws.
 */
#include "world/traffic/VehicleSpawner.h"

#include "core/SessionReport.h"
#include "engine/resources/Fields.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Noise.h"
#include "engine/math/Vec.h"
#include "engine/time/Time.h"
#include "world/SequenceProducer.h"
#include "world/WorldBuilder.h"
#include "world/SkaterThemeInfo.h"
#include "world/WorldSection.h"
#include "world/traffic/Vehicle.h"
#include "world/traffic/VehicleControlNode.h"

SeededRandom& VehicleSpawner::globalSeeder() {
    static SeededRandom seeder = SeededRandom::Unseeded();
    return seeder;
}

void VehicleSpawner::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "maxActiveVehicles", maxActiveVehicles);
    engine::Field(v, "minSpawnDelay", minSpawnDelay);
    engine::Field(v, "maxSpawnDelay", maxSpawnDelay);
    engine::Field(v, "axiom", axiom);
    engine::Field(v, "inversePath", inversePath);
}

void VehicleSpawner::Awake() {
    if (engine::Transform* child = transform().Find("Path")) {
        if (!child->gameObject().activeSelf()) child->gameObject().SetActive(true);
        if (auto* spline = child->gameObject().GetComponent<engine::Spline>()) {
            *path_ = spline;
            spline->watchTransform = false;
            if (spline->interpolation() != engine::Spline::Interpolation::Linear)
                spline->SetInterpolation(engine::Spline::Interpolation::Linear);
            if (spline->closed()) spline->SetClosed(false);
        }
    }
    if (axiom.empty()) axiom = DEFAULT_AXIOM;
}

void VehicleSpawner::OnEnable() {
    // A theme without traffic keeps its lanes silent: no seed is taken and nothing registers.
    if (const SkaterThemeInfo* theme = SkaterThemeInfo::Current(); theme != nullptr && theme->disableTraffic) return;
    // A section already held means the callbacks are registered, so a second enable neither
    // reseeds nor registers twice. `TearDown` clears the section, which lets the next enable do
    // both.
    if (*section_) return;
    Seed();
    WorldSection* owner = gameObject().GetComponentInParent<WorldSection>();
    if (!owner) return;
    *section_ = owner;
    // The callbacks hold a `Ref` and test it, so a section that outlives the lane does not call
    // into a destroyed object.
    engine::Ref<VehicleSpawner> self(this);
    owner->OnGenerate([self](SeededRandom& g) {
        if (self) self->Generate(g);
    });
    owner->OnTearDown([self] {
        if (self) self->TearDown();
    });
}

void VehicleSpawner::Seed() {
    if (!onGetSeed) {
        *rng_ = std::make_unique<SeededRandom>(SeededRandom::Unseeded());
        seed_ = -1;
        return;
    }
    int32_t seed = onGetSeed();
    if (seed == -1) {
        // Fresh seeds fit the replay file's 16-bit field, so a lane rebuilt from a saved
        // replay gets the seed it had (-1, 0xFFFF there, would read back as none).
        seed = globalSeeder().Next(MAX_FRESH_SEED + 1);
        if (onSetSeed) onSetSeed(seed);
    }
    *rng_ = std::make_unique<SeededRandom>(seed);
    seed_ = seed;
}

void VehicleSpawner::Generate(SeededRandom&) {
    if (gameObject().activeInHierarchy()) StartRoutine(Spawning());
}

void VehicleSpawner::TearDown() {
    *section_ = nullptr;
    ClearPool();
}

// Polls frame by frame until updates are allowed and the curve is ready, fills the pool, then
// waits for the intro to end, so the first vehicles can be placed as soon as play begins.
engine::Routine VehicleSpawner::Spawning() {
    while (!bAllowUpdates) co_await engine::NextFrame();
    while (!path() || !path()->isInitialized()) co_await engine::NextFrame();
    InitPool();
    LoadNodes();
    // While `prewarm` is set the loop skips the delay, and a successful placement does not
    // suspend, so the opening vehicles appear in one frame. With a limit of 3 and only two nodes
    // accepting, two are placed and the third has to wait for a delay.
    bool prewarm = !vehicles.empty();
    // Without a game manager (tools, tests) the intro counts as over.
    while (GameManager::instance && !GameManager::instance->gameStartedAndIntroOver) co_await engine::NextFrame();
    SeededRandom& g = **rng_;
    while (true) {
        if (!prewarm) {
            // A draw of 0.25 with delays of 1 and 2 waits 1 + 0.25 * 1 = 1.25 seconds.
            const auto d = static_cast<float>(g.NextDouble());
            co_await engine::WaitForSeconds(minSpawnDelay + d * (maxSpawnDelay - minSpawnDelay));
        }
        if (activeVehicles >= maxActiveVehicles) {
            co_await engine::NextFrame();
            continue;
        }
        const int node = GetRandomSpawn(prewarm);
        if (node < 0) {
            prewarm = false;
            co_await engine::NextFrame();
            continue;
        }
        const int vehicle = GetNextVehicleIndex();
        if (vehicle < 0) {
            co_await engine::NextFrame();
            continue;
        }
        PlaceVehicle(node, vehicle);
        ++activeVehicles;
        if (activeVehicles == maxActiveVehicles) prewarm = false;
    }
}

void VehicleSpawner::InitPool() {
    ClearPool();
    std::vector<std::string> names;
    const GenerationRules* rules = WorldBuilder::GetPropRules();
    SeededRandom& g = **rng_;
    const int32_t slots = std::max(maxActiveVehicles, 1);
    while (true) {
        const int32_t s = g.Next();
        // Prop rules without the axiom give an empty lane (a content error), after the draw.
        if (!rules || !rules->TryGetRule(axiom)) break;
        // Each slot expands the axiom with its own generator, seeded by one draw from the lane's.
        // However many draws an expansion takes, the lane's later delays and choices keep their
        // place in the sequence.
        SeededRandom slotRng(s);
        SequenceProducer producer(*rules, axiom, slotRng, WorldBuilder::GetPropRulesStateForTheme());
        const auto symbol = producer.GetNextSymbol();
        if (!symbol) break;
        names.emplace_back(*symbol);
        if (static_cast<int32_t>(names.size()) >= slots) break;
    }
    WorldBuilder* builder = WorldBuilder::instance;
    for (const std::string& name : names) {
        engine::GameObject* prop = builder ? builder->GetProp(name) : nullptr;
        engine::Transform* body = prop ? prop->transform().Find("Body") : nullptr;
        Vehicle* vehicle = body ? body->gameObject().GetComponent<Vehicle>() : nullptr;
        if (!vehicle) {
            // A name the props pool does not serve, or a template without its "Body" vehicle,
            // is a content error: the slot stays empty.
            if (prop) builder->DespawnProp(prop);
            continue;
        }
        // Being inactive marks a pool vehicle as free in `GetNextVehicleIndex`, so the instance
        // waits switched off and without a parent.
        prop->SetActive(false);
        prop->transform().SetParent(nullptr);
        vehicle->SetSpawner(this);
        vehicles.emplace_back(vehicle);
        vehicleProps.emplace_back(prop);
    }
    activeVehicles = 0;
    timeEnabled = engine::Time::time();
}

void VehicleSpawner::ClearPool() {
    WorldBuilder* builder = WorldBuilder::instance;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        if (!vehicles[i]) continue;
        vehicles[i]->TearDown();
        engine::GameObject* prop = vehicleProps[i].get();
        if (!prop) continue;
        if (builder) builder->DespawnProp(prop);
        else engine::Destroy(prop);
    }
    vehicles.clear();
    vehicleProps.clear();
}

void VehicleSpawner::LoadNodes() {
    nodes.clear();
    for (VehicleControlNode* node : gameObject().GetComponentsInChildren<VehicleControlNode>()) {
        node->Clear();
        nodes.emplace_back(node);
    }
    const bool inverse = inversePath;
    // Driving order is ascending tf, or descending with `inversePath`: nodes at 0.2 and 0.9 then
    // get keys 0.8 and 0.1, so the one at 0.9 comes first. `UpdateControlNodeIndex` relies on this
    // order.
    std::stable_sort(nodes.begin(), nodes.end(), [inverse](const auto& a, const auto& b) {
        return (inverse ? 1.0f - a->tf : a->tf) < (inverse ? 1.0f - b->tf : b->tf);
    });
}

int VehicleSpawner::GetRandomSpawn(bool prewarm) {
    const auto count = static_cast<int32_t>(nodes.size());
    // One draw picks where the circular scan starts: with 5 nodes and a start of 3 it tries 3, 4,
    // 0, 1, 2. The number of refusals thus does not change the number of draws.
    const int32_t start = (*rng_)->Next(0, count);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = (start + k) % count;
        if (nodes[static_cast<std::size_t>(i)] && nodes[static_cast<std::size_t>(i)]->CanSpawn(prewarm)) return i;
    }
    return -1;
}

int VehicleSpawner::GetNextVehicleIndex() {
    const auto count = static_cast<int32_t>(vehicles.size());
    const int32_t start = (*rng_)->Next(0, count);
    for (int32_t k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>((start + k) % count);
        // `Despawn` switches off the instance above the vehicle, so the test looks at the whole
        // hierarchy and not at the vehicle's own flag.
        if (vehicles[i] && !vehicles[i]->gameObject().activeInHierarchy()) return static_cast<int>(i);
    }
    return -1;
}

void VehicleSpawner::PlaceVehicle(int nodeIndex, int vehicleIndex) {
    VehicleControlNode* node = nodes[static_cast<std::size_t>(nodeIndex)].get();
    Vehicle* vehicle = vehicles[static_cast<std::size_t>(vehicleIndex)].get();
    engine::GameObject* prop = vehicleProps[static_cast<std::size_t>(vehicleIndex)].get();
    const engine::Spline* spline = path();
    if (!node || !vehicle || !prop || !spline) return;
    node->prewarmAllocated = true;
    const glm::vec3 position = spline->GetWorldPoint(node->tf);
    const glm::quat rotation = spline->GetLocalOrientation(node->tf, inversePath) * spline->transform().rotation();
    // Pose, spawner and node are set while the instance is still switched off, so it becomes
    // active already in place.
    vehicle->SetPositionAndRotation(position, rotation);
    vehicle->SetSpawner(this);
    vehicle->currentNode = node;
    vehicle->currentNodeIndex = nodeIndex;
    prop->SetActive(true);
    SessionReport::Append("traffic", "vehicles", prop->name());
    SessionReport::Append("traffic", "laneVehicles", std::to_string(seed_) + " " + prop->name());
}

// The vehicle sits on the "Body" child, so its parent is the pooled instance. The count drops on
// every call, so call this once per placement.
void VehicleSpawner::Despawn(Vehicle& vehicle) {
    if (engine::Transform* parent = vehicle.transform().parent()) parent->gameObject().SetActive(false);
    --activeVehicles;
}

float VehicleSpawner::GetNearestPointTF(glm::vec3 worldPosition) const {
    const engine::Spline* spline = path();
    return spline ? spline->GetNearestPointTF(spline->transform().InverseTransformPoint(worldPosition)) : 0.0f;
}

float VehicleSpawner::TFToDistance(float tf) const { return path() ? path()->TFToDistance(tf) : 0.0f; }

float VehicleSpawner::DistanceToTF(float distance) const { return path() ? path()->DistanceToTF(distance) : 0.0f; }

void VehicleSpawner::GetPositionAndRotation(float tf, glm::vec3& position, glm::quat& rotation) const {
    const engine::Spline* spline = path();
    // Without a curve both outputs keep the caller's values.
    if (!spline) return;
    position = spline->LocalToWorld(spline->GetLocalPointFast(tf));
    rotation = spline->GetLocalOrientation(tf, inversePath);
}

// Moves on from `start` while the next node has been passed, wrapping at the end. With nodes at
// 0.2, 0.5 and 0.8, index 0 and tf 0.6, the walk passes 0.5, stops before 0.8 and returns 1.
int VehicleSpawner::UpdateControlNodeIndex(int start, float vehicleTf) const {
    const int count = static_cast<int>(nodes.size());
    if (count == 0) return start;
    int a = start;
    while (true) {
        const int next = (a + 1) % count;
        const float nodeTf = nodes[static_cast<std::size_t>(next)] ? nodes[static_cast<std::size_t>(next)]->tf : 0.0f;
        if (inversePath ? vehicleTf > nodeTf : vehicleTf < nodeTf) break;
        a = next;
        // With the vehicle beyond the last node, every node counts as passed and the walk would
        // circle for ever; coming back to `start` ends it with the index unchanged.
        if (a == start) break;
    }
    return a;
}

VehicleControlNode* VehicleSpawner::GetControlNode(int index) const {
    if (index < 0 || index >= static_cast<int>(nodes.size())) return nullptr;
    return nodes[static_cast<std::size_t>(index)].get();
}

void VehicleSpawner::UpdateTargets(Vehicle& vehicle) {
    const engine::Spline* spline = path();
    const engine::Transform* lookAhead = vehicle.lookAhead();
    if (!spline || !lookAhead) return;
    const float tf = GetNearestPointTF(lookAhead->position());
    const float length = spline->length();
    float distance = spline->TFToDistance(tf);
    // The distance wraps at the ends: on a curve 100 long, 95 plus a look-ahead of 10 gives 5, and
    // in reverse 4 minus 10 gives 94.
    if (inversePath) {
        distance -= vehicle.lookAheadDistance;
        if (distance < 0.0f) distance += length;
    } else {
        distance = length > 0.0f ? std::fmod(distance + vehicle.lookAheadDistance, length) : 0.0f;
    }
    const float tf2 = spline->DistanceToTF(distance);
    const glm::quat rotation = spline->GetLocalOrientation(tf2, inversePath) * spline->transform().rotation();
    const glm::vec3 point = spline->LocalToWorld(spline->GetLocalPointFast(tf2));
    // Smooth noise shifts the target sideways between one unit left and one unit right of the
    // curve: 0.5 leaves it in the middle, 0.75 moves it half a unit along local +x.
    const float w = engine::Mathf::PerlinNoise((engine::Time::time() - timeEnabled) * 0.5f, 0.0f);
    vehicle.currentTarget = point + engine::Vec::Lerp(rotation * glm::vec3(-1, 0, 0), rotation * glm::vec3(1, 0, 0), w);
    vehicle.currentNodeIndex = UpdateControlNodeIndex(vehicle.currentNodeIndex, tf);
    vehicle.currentNode = GetControlNode(vehicle.currentNodeIndex);
}
