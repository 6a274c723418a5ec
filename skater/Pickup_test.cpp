// Pickups collected through real physics triggers, and their routing.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/core/Instantiate.h"
#include "skater/PowerupManager.h"
#include "skater/GroundOffset.h"
#include "engine/physics/Rigidbody.h"
#include "skater/PickupGlobalRotator.h"
#include "skater/PropMagnet.h"
#include "skater/PickupTestSupport.h"

namespace {

using pickuptest::PickupWorld;

/// The game's coin handler as the skater registers it: one coin for the run.
void CountCoin(Pickup&, engine::GameObject* context) {
    // A null context, or an object without a Skater such as the hamster ball, counts nothing.
    const Skater* skater = context ? context->GetComponent<Skater>() : nullptr;
    if (skater && !skater->bGhost) GameData::AddCollectedCoin(1);
}

TEST_F(PickupWorld, ACoinIsCollectedOnceRoutedByTypeThenToEveryHandlerAndCounted) {
    std::vector<std::string> calls;
    // Registered before the coin handler on purpose: the order expected below comes from the
    // routing, not from registration.
    manager->RegisterHandler([&](Pickup& p, engine::GameObject*) { calls.push_back("all:" + p.pickupType); });
    manager->RegisterHandler("Coin", [&](Pickup& p, engine::GameObject* c) {
        calls.push_back("coin");
        // Collect sets the flag in its last statement, so a handler still reads false here.
        EXPECT_FALSE(p.isCollected) << "marked collected only after every handler";
        CountCoin(p, c);
    });
    manager->RegisterHandler("shield", [&](Pickup&, engine::GameObject*) { calls.push_back("shield"); });

    Skater* skater = MakeSkater({0, 0, 0});
    Pickup* coin = MakePickup("Coin", {0, 1, 3});
    int raised = 0;
    // onUnground returns onPickup itself, so this counts how often the collection event is raised.
    coin->onUnground().Add([&] { ++raised; });

    // The capsule is still 3 m short of the coin, which shows that nothing fires without contact.
    StepFrames(3);
    EXPECT_TRUE(calls.empty()) << "nothing touched yet";
    MoveSkater(*skater, {0, 0, 3});
    // At z = 3.2 the capsule is still within reach of the coin at z = 3, so a second collection
    // would show up in the counts below.
    MoveSkater(*skater, {0, 0, 0.2f});

    EXPECT_EQ(calls, (std::vector<std::string>{"coin", "all:Coin"}));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(coin->isCollected);
    EXPECT_FALSE(coin->gameObject().activeSelf()) << "a collected pickup hides";
    EXPECT_EQ(GameData::coinsCollected, 1);

    GameData::ApplySessionStats();
    EXPECT_EQ(GameData::current->coinsCollectedTotal, 1) << "the run's coins reach the profile's ledger";
    EXPECT_EQ(GameData::GetTotalCoinCount(), 1);

    // A pooled coin switched on again is a fresh pickup.
    coin->gameObject().SetActive(true);
    // OnEnable has cleared the flag as part of SetActive(true), before any new contact.
    EXPECT_FALSE(coin->isCollected);
    MoveSkater(*skater, {0, 0, -0.2f});
    EXPECT_EQ(GameData::coinsCollected, 1);
}

// Runs the gate in TryCollect through a table of level states, touchers and types. "mystery"
// counts as collected because global handlers run even when a type has none of its own.
TEST_F(PickupWorld, OnlyThePlayersSkaterCollectsAndOnlyCoinsOutsidePlay) {
    struct Case {
        const char* what;
        GameManager::LevelState state;
        bool ghost;
        const char* type;
        bool collected;
    } cases[] = {
        {"a coin in play", GameManager::LevelState::Play, false, "Coin", true},
        {"a power-up in play", GameManager::LevelState::Play, false, "shield", true},
        {"a power-up in a replay", GameManager::LevelState::Replay, false, "magnet", true},
        {"a coin after the crash", GameManager::LevelState::Crash, false, "Coin", true},
        {"a power-up after the crash", GameManager::LevelState::Crash, false, "shield", false},
        {"the crash effect after the crash", GameManager::LevelState::Crash, false, "crasheffect", false},
        {"a type nobody handles", GameManager::LevelState::Play, false, "mystery", true},
        {"a coin touched by a ghost", GameManager::LevelState::Play, true, "Coin", false},
    };
    GameManager run;  // never woken: only its state is read
    // With an instance set, RunIsPlaying asks for its state; without one, every case would count
    // as being in play.
    GameManager::instance = &run;
    Skater* player = MakeSkater({0, 0, -50});  // the first skater is the player's
    int routed = 0;
    // Global, so it counts a routed pickup whatever its type.
    manager->RegisterHandler([&](Pickup&, engine::GameObject*) { ++routed; });

    float x = 0;
    for (const Case& c : cases) {
        run.currentState = c.state;
        // Cases lie 5 m apart because a refused pickup stays active and must not be touched in a
        // later case.
        x += 5;
        Skater* toucher = c.ghost ? MakeSkater({x, 0, -2}, true) : player;
        // Move takes a displacement, so the target minus the current position puts the player 2 m
        // short of the new spot. The ghost is created there instead, leaving the player in the
        // previous lane.
        if (!c.ghost) MoveSkater(*player, glm::vec3(x, 0, -2) - player->transform().position());
        Pickup* pickup = MakePickup(c.type, {x, 1, 0});
        // Taken after the player has been repositioned, so only the approach below can change the
        // difference.
        const int before = routed;
        StepFrames(2);
        // Two metres forward puts the capsule right on the pickup.
        MoveSkater(*toucher, {0, 0, 2});
        EXPECT_EQ(pickup->isCollected, c.collected) << c.what;
        EXPECT_EQ(routed - before, c.collected ? 1 : 0) << c.what;
        EXPECT_EQ(pickup->gameObject().activeSelf(), !c.collected) << c.what;
    }
    // run is a local, so the global pointer has to be cleared before it goes out of scope.
    GameManager::instance = nullptr;
}

// Covers the layer choice in TryCollect: two capsules without a Skater differ only in layer and
// lane.
TEST_F(PickupWorld, TheHamsterBallCollectsForThePlayerAndOtherLayersDoNot) {
    // Needed although the variable is otherwise unused: it provides Skater::Instance for the ball,
    // and at z = -50 it cannot touch a coin itself.
    Skater* player = MakeSkater({0, 0, -50});
    int coins = 0;
    manager->RegisterHandler("Coin", [&](Pickup&, engine::GameObject*) { ++coins; });

    auto ball = [](const char* layer, float x) {
        engine::GameObject* go = engine::GameObject::Create(layer);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform().SetPosition({x, 0, -2});
        auto* capsule = go->AddComponent<engine::CharacterController>();
        capsule->SetCenter({0, 1, 0});
        return capsule;
    };
    engine::CharacterController* hamster = ball("HamsterBall", 0);
    engine::CharacterController* rider = ball("Rider", 10);
    Pickup* a = MakePickup("Coin", {0, 1, 0});
    Pickup* b = MakePickup("Coin", {10, 1, 0});
    // Lets physics run while both capsules are still 2 m short, so the move that follows brings a
    // new contact.
    StepFrames(2);
    (void)hamster->Move({0, 0, 2});
    (void)rider->Move({0, 0, 2});
    StepFrames(3);
    EXPECT_TRUE(a->isCollected) << "the ball collects for Skater::Instance";
    // The "Rider" layer matches neither branch, so no skater is found and TryCollect returns
    // early.
    EXPECT_FALSE(b->isCollected) << "only the capsule and the ball collect";
    EXPECT_EQ(coins, 1);
    (void)player;
}

// Calls Collect directly, without physics, to check removal and what an exception leaves behind.
TEST_F(PickupWorld, HandlersAreRemovedByIdAndAFailingHandlerStopsTheRouting) {
    std::vector<int> calls;
    const auto first = manager->RegisterHandler("Coin", [&](Pickup&, engine::GameObject*) { calls.push_back(1); });
    manager->RegisterHandler("Coin", [&](Pickup&, engine::GameObject*) { calls.push_back(2); });
    const auto global = manager->RegisterHandler([&](Pickup&, engine::GameObject*) { calls.push_back(3); });
    manager->DeregisterHandler("Coin", first);
    manager->DeregisterHandler("Coin", first);  // absent: nothing
    // The id exists, but not under this type, so the "Coin" list is untouched.
    manager->DeregisterHandler("Nothing", first);
    Pickup* coin = MakePickup("Coin", {0, 50, 0});
    manager->Collect(*coin, nullptr);
    // Handler 1 is gone; 2 runs from the type's list, then 3 from the global one.
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
    manager->DeregisterHandler(global);
    EXPECT_TRUE(manager->GetInfo("fresh").handlers.empty());
    EXPECT_EQ(manager->pickupHandlers.count("fresh"), 1u) << "GetInfo keeps the new entry";

    manager->RegisterHandler("Coin", [](Pickup&, engine::GameObject*) { throw std::runtime_error("boom"); });
    // Stands after the throwing type handler in the routing, so a 4 in calls would mean that
    // routing went on.
    manager->RegisterHandler([&](Pickup&, engine::GameObject*) { calls.push_back(4); });
    // The first Collect set the flag; without this reset the check after the throw would prove
    // nothing.
    coin->isCollected = false;
    EXPECT_THROW(manager->Collect(*coin, nullptr), std::runtime_error);
    EXPECT_FALSE(coin->isCollected);
    // Handler 2 ran before the throw, and the global handler never got its turn.
    EXPECT_EQ(calls.back(), 2);
}

TEST_F(PickupWorld, PickupsSpinAndCoinsFloatAboveTheGround) {
    // The spinner has to exist before the pickups' first frame, when Start adds them to its list.
    engine::GameObject::Create("Spinner")->AddComponent<PickupGlobalRotator>();
    Pickup* coin = MakePickup("Coin", {0, 10, 0});
    Pickup* fixed = MakePickup("Coin", {3, 10, 0});
    // MakePickup has already activated the object, but Start has not run yet, so the flag still
    // counts.
    fixed->rotate = false;  // before its first frame
    StepFrames(60);
    const glm::vec3 f = coin->transform().forward();
    // A quarter turn about y carries forward from +z to +x, where atan2(1, 0) is 90 degrees. The
    // tolerance of 2 allows for about one frame of 1.5 degrees.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 180.0f / 3.14159265f, 90.0f, 2.0f) << "90 degrees a second";
    EXPECT_NEAR(fixed->transform().forward().z, 1.0f, 1e-5f);

    EXPECT_FLOAT_EQ(GroundOffset::GetOffset(GroundOffset::GroundOffsetType::Coin), 1.5f);
    EXPECT_FLOAT_EQ(GroundOffset::GetOffset(GroundOffset::GroundOffsetType::None), 0.0f);
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);  // its top at y = 0
    // Gives the ground collider a frame in the physics world before anything is placed on it.
    StepFrames(1);
    auto place = [](glm::vec3 at, GroundOffset::GroundOffsetType type) {
        engine::GameObject* go = engine::GameObject::Create("Placed");
        go->transform().SetPosition(at);
        auto* offset = go->AddComponent<GroundOffset>();
        offset->offset = type;
        return go;
    };
    engine::GameObject* floating = place({0, 4, 0}, GroundOffset::GroundOffsetType::Coin);
    // Starts 0.3 m below the ground's top. A ray from half a metre higher begins at y = 0.2, still
    // above the surface, and finds y = 0.
    engine::GameObject* sunk = place({0, -0.3f, 0}, GroundOffset::GroundOffsetType::None);
    // At x = 30 there is no ground to hit, so the height must stay at 4 even though the type has
    // an offset.
    engine::GameObject* nothingBelow = place({30, 4, 0}, GroundOffset::GroundOffsetType::Coin);
    StepFrames(1);
    EXPECT_NEAR(floating->transform().position().y, 1.5f, 1e-3f);
    EXPECT_NEAR(sunk->transform().position().y, 0.0f, 1e-3f) << "the ray starts half a metre up";
    EXPECT_FLOAT_EQ(nothingBelow->transform().position().y, 4.0f);
    // The component switches itself off once it has placed its object.
    EXPECT_FALSE(floating->GetComponent<GroundOffset>()->enabled());
}

// Compares three props in lanes 20 m apart, each with its own target straight ahead or behind
// along z.
TEST_F(PickupWorld, APropMagnetPullsHarderForwardThanBackAndNotBeyondItsReach) {
    auto prop = [](glm::vec3 at, glm::vec3 targetAt) {
        engine::GameObject* target = engine::GameObject::Create("Target");
        target->transform().SetPosition(targetAt);
        engine::GameObject* go = engine::GameObject::Create("Prop");
        // Kept inactive until the target is set, so the magnet never wakes without one.
        go->SetActive(false);
        go->transform().SetPosition(at);
        go->AddComponent<engine::SphereCollider>();
        // Without gravity, the velocity measured below comes from the magnet.
        go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        go->AddComponent<PropMagnet>()->target = &target->transform();
        go->SetActive(true);
        return go->GetComponent<engine::Rigidbody>();
    };
    engine::Rigidbody* forward = prop({0, 10, 0}, {0, 10, 4});
    engine::Rigidbody* back = prop({20, 10, 0}, {20, 10, -4});
    engine::Rigidbody* far = prop({40, 10, 0}, {40, 10, 16});
    StepFrames(3);
    EXPECT_GT(forward->velocity().z, 0.0f);
    EXPECT_LT(back->velocity().z, 0.0f);
    // Both targets are 4 m away, so distance cancels out and the ratio is that of the strengths: 5
    // / 2 = 2.5.
    EXPECT_NEAR(forward->velocity().z / -back->velocity().z, 2.5f, 0.2f) << "strength 5 ahead, 2 behind";
    EXPECT_FLOAT_EQ(far->velocity().z, 0.0f) << "16 m is beyond the 15 m reach";
}

// Checks the shipped content against what the code relies on: type keys, layer, trigger colliders
// and data-set entries.
TEST_F(PickupWorld, TheShippedPickupAndPowerupTemplatesLoad) {
    const std::pair<const char*, const char*> pickups[] = {{"Coin", "Coin"},
                                                           {"Pickup_Shield", "shield"},
                                                           {"Pickup_Shrink", "shrink"},
                                                           {"Pickup_Repel", "repel"},
                                                           {"Pickup_Magnet", "magnet"}};
    for (auto [name, type] : pickups) {
        auto* t = engine::Resources::LoadTemplate(std::string("Common/Pickups/") + name);
        // ASSERT rather than EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(t, nullptr) << name;
        const Pickup* pickup = t->GetComponent<Pickup>();
        ASSERT_NE(pickup, nullptr) << name;
        EXPECT_EQ(pickup->pickupType, type);
        EXPECT_EQ(t->layer(), engine::LayerMask::NameToLayer("PickUp")) << name;
        ASSERT_NE(t->GetComponent<engine::SphereCollider>(), nullptr) << name;
        EXPECT_TRUE(t->GetComponent<engine::SphereCollider>()->isTrigger()) << name;
    }

    auto* powerups = engine::Resources::LoadTemplate("Zorbi/Skater/Powerups");
    ASSERT_NE(powerups, nullptr);
    // Loading yields just the template; an instance is needed for the manager to wake and set
    // PowerupManager::instance.
    engine::Instantiate(*powerups);
    ASSERT_NE(PowerupManager::instance, nullptr);
    for (const char* id : {"shield", "shrink", "repel", "magnet"}) {
        const Powerup* p = PowerupManager::instance->Get(id);
        ASSERT_NE(p, nullptr) << id;
        // isActivated reads the object's own active flag, so the template has to ship its
        // power-ups switched off.
        EXPECT_FALSE(p->isActivated()) << id;
        ASSERT_NE(p->data(), nullptr) << id << " has a data-set entry";
    }
}

} // namespace
