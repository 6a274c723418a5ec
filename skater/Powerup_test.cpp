// Power-ups: durations by level, the run on their own object, repeats, cancels, stores, the
// pickup handler and the head start.

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/physics/Rigidbody.h"
#include "skater/CoinAttractor.h"
#include "skater/PickupTestSupport.h"
#include "skater/PowerupCoinMagnet.h"
#include "skater/PowerupManager.h"
#include "skater/PowerupShield.h"

namespace {

// A pickup world with the player's skater at z = -50 and one manager over three power-ups: shield,
// repel and magnet. The power-ups start switched off, so each test decides what runs.
class PowerupWorld : public pickuptest::PickupWorld {
protected:
    PowerupWorld() {
        skater = MakeSkater({0, 0, -50});
        // PowerupShield skips a skater without movement, so the isShielded checks need this
        // component.
        skater->movement = skater->gameObject().AddComponent<SkateController>();
        engine::GameObject* root = engine::GameObject::Create("Powerups");
        // The root stays off while the children and the manager are put together, so the manager's
        // Awake finds the ids already set.
        root->SetActive(false);
        shield = Child<PowerupShield>(root, "shield");
        repel = Child<Powerup>(root, "repel");
        magnet = Child<PowerupCoinMagnet>(root, "magnet");
        magnetSphere = magnet->gameObject().AddComponent<engine::SphereCollider>();
        // Differs from the default powerupRadius of 15, so a test can tell the running size from
        // the restored one.
        magnetSphere->SetRadius(1.0f);
        magnetSphere->SetIsTrigger(true);
        magnet->collectionCollider = magnetSphere;
        auto* body = magnet->gameObject().AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        magnet->gameObject().SetLayer(engine::LayerMask::NameToLayer("PowerupCoinMagnet"));
        powerups = root->AddComponent<PowerupManager>();
        root->SetActive(true);
        StepFrames(1);  // the managers' Start: pickup handlers registered
    }

    // Makes a child whose name and pickup id are both `id`. Its object is switched off before the
    // component is added, because a power-up runs while its object is on.
    template <class T>
    static T* Child(engine::GameObject* root, const char* id) {
        engine::GameObject* go = engine::GameObject::Create(id, &root->transform());
        go->SetActive(false);
        auto* p = go->AddComponent<T>();
        p->pickupId = id;
        return p;
    }

    /// Frames of 1/60 s until `p` switches off; -1 when it is still on after `limit` frames.
    int FramesUntilOff(const Powerup& p, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            StepFrames(1);
            if (!p.isActivated()) return i;
        }
        // Fails both kinds of check the tests make on the result: greater than 0, and near an
        // expected frame count.
        return -1;
    }

    Skater* skater = nullptr;
    PowerupShield* shield = nullptr;
    Powerup* repel = nullptr;
    PowerupCoinMagnet* magnet = nullptr;
    engine::SphereCollider* magnetSphere = nullptr;
    PowerupManager* powerups = nullptr;
};

TEST_F(PowerupWorld, DurationGrowsWithTheLevelOverFifthsAndIsClamped) {
    const Powerup::Data* data = shield->data();
    ASSERT_NE(data, nullptr) << "the shipped Powerups data set";
    // With 5..15 s, level 2 gives 5 + 10 × 1/5 = 7. Level 6 reaches the full 15, and levels
    // outside 1..6 are clamped to the ends.
    const std::pair<int, float> table[] = {{-3, 5}, {0, 5}, {1, 5}, {2, 7}, {3, 9}, {4, 11}, {5, 13}, {6, 15}, {9, 15}};
    for (auto [lvl, seconds] : table) EXPECT_FLOAT_EQ(data->DurationAt(lvl), seconds) << "level " << lvl;
    GameData::SetPowerupLevel(data->index, 4);
    EXPECT_EQ(data->level(), 4);
    EXPECT_FLOAT_EQ(data->duration(), 11.0f);
}

TEST_F(PowerupWorld, APowerupRunsExactlyWhileItsObjectIsOnForItsLevelsDuration) {
    GameData::SetPowerupLevel(shield->data()->index, 2);  // 7 s
    int activated = 0, deactivated = 0;
    shield->onActivate.Add([&] { ++activated; });
    shield->onDeactivate.Add([&] {
        ++deactivated;
        EXPECT_TRUE(shield->isActivated()) << "raised before the switch-off";
    });

    EXPECT_FALSE(skater->movement->isShielded());
    shield->Activate(false, 0);
    EXPECT_TRUE(shield->isActivated());
    EXPECT_EQ(activated, 1);
    EXPECT_FLOAT_EQ(shield->currentDuration, 7.0f);
    EXPECT_TRUE(skater->movement->isShielded()) << "the shield's own work while it is on";
    StepFrames(60 * 3);
    // 180 frames of 1/60 s use 3 of the 7 seconds; the tolerance of 0.05 s is three frames.
    EXPECT_NEAR(shield->remaining, 4.0f, 0.05f);
    EXPECT_NEAR(shield->progression(), 3.0f / 7.0f, 0.01f);

    const int frames = FramesUntilOff(*shield);
    // The 4 s left are 240 frames; the margin of 3 covers the end frame at 0 and rounding.
    EXPECT_NEAR(frames, 60 * 4, 3) << "ends at its duration";
    EXPECT_EQ(deactivated, 1);
    EXPECT_FLOAT_EQ(shield->remaining, 0.0f);
    EXPECT_FALSE(skater->movement->isShielded());
}

TEST_F(PowerupWorld, ARepeatRestartsTheCountdownAndACustomDurationOfZeroTakesTheLevel) {
    shield->Activate(false, 4.0f);
    StepFrames(60 * 3);
    // About 1 s is left at this point, so adding the durations would give 5 instead of 4.
    shield->Activate(false, 4.0f);
    EXPECT_FLOAT_EQ(shield->remaining, 4.0f) << "restarted at the full duration, not added";
    EXPECT_NEAR(FramesUntilOff(*shield), 60 * 4, 3);

    // A negative duration is treated like 0 and takes the profile's level.
    repel->Activate(false, -1.0f);
    EXPECT_FLOAT_EQ(repel->currentDuration, 5.0f) << "level 1";
}

TEST_F(PowerupWorld, CancelAllEndsEveryRunningPowerupAfterItsEndFrameAndKeepsTheStore) {
    shield->Activate(false, 0);
    // Stored but not started: the cancel below must leave this one waiting.
    repel->StoreActivation(0);
    int demands = 0;
    repel->RegisterForDemand([&] { ++demands; });
    EXPECT_EQ(demands, 1) << "a listener hears of a stored activation at once";
    magnet->Activate(false, 0);
    EXPECT_FLOAT_EQ(magnetSphere->radius(), 15.0f);

    powerups->CancelAll();  // the skater's crash
    EXPECT_TRUE(shield->isActivated()) << "not switched off at once";
    StepFrames(1);
    EXPECT_TRUE(shield->isActivated()) << "one frame at 0";
    StepFrames(1);
    EXPECT_FALSE(shield->isActivated());
    EXPECT_FALSE(magnet->isActivated());
    EXPECT_FLOAT_EQ(magnetSphere->radius(), 1.0f) << "the collector back to its authored size";
    EXPECT_TRUE(repel->storedActivation);
    EXPECT_FALSE(repel->isActivated());

    // A collected power-up of the stored id runs, and its end shows the demand again.
    powerups->ActivatePowerup("repel", 1.0f);
    EXPECT_GT(FramesUntilOff(*repel), 0);
    // The first demand came at registration. This run was not demanded, so the store survived it
    // and its end raised the second.
    EXPECT_EQ(demands, 2);
    // Being demanded, this activation clears the store, so its end raises nothing and the count
    // stays at 2.
    repel->Activate(true, 0);  // the player's demand
    EXPECT_FALSE(repel->storedActivation);
    EXPECT_GT(FramesUntilOff(*repel), 0);
    EXPECT_EQ(demands, 2);
}

TEST_F(PowerupWorld, AnActivationInTheEndFrameDoesNotKeepThePowerupOn) {
    shield->Activate(false, 0.5f);
    while (shield->remaining > 0) StepFrames(1);
    // The countdown has already finished and the routine is in its one-frame wait. The new time is
    // written to `remaining`, but the routine goes on to switch the object off.
    shield->Activate(false, 3.0f);
    EXPECT_FLOAT_EQ(shield->remaining, 3.0f);
    StepFrames(1);
    EXPECT_FALSE(shield->isActivated());
}

TEST_F(PowerupWorld, APowerupPickupActivatesForThePlayerAndAGhostActivatesNothing) {
    GameData::SetPowerupLevel(magnet->data()->index, 3);  // 9 s
    Skater* ghost = MakeSkater({10, 0, -2}, true);
    Pickup* ghostPickup = MakePickup("magnet", {10, 1, 0});
    StepFrames(2);
    // MoveSkater takes an offset, so this carries the ghost from z = -2 onto its pickup at z = 0.
    // The lane at x = 10 keeps the player out of it.
    MoveSkater(*ghost, {0, 0, 2});
    EXPECT_TRUE(ghostPickup->gameObject().activeSelf()) << "ghosts never collect";
    EXPECT_FALSE(magnet->isActivated());

    // Subtracting the current position turns the target z = -2 into an offset, from which the next
    // 2 m step reaches the new pickup.
    MoveSkater(*skater, glm::vec3(0, 0, -2) - skater->transform().position());
    MakePickup("magnet", {0, 1, 0});
    StepFrames(2);
    MoveSkater(*skater, {0, 0, 2});
    EXPECT_TRUE(magnet->isActivated());
    EXPECT_NEAR(magnet->currentDuration, 9.0f, 1e-5f);

    // A ghost routed by hand (a replay's main skater) is ignored by the power-up handler.
    shield->gameObject().SetActive(false);
    Pickup* handRouted = MakePickup("shield", {50, 50, 0});
    // Calling Collect directly skips the touch, so the handler's own ghost check is what is tested
    // here.
    manager->Collect(*handRouted, &ghost->gameObject());
    EXPECT_FALSE(shield->isActivated());
}

TEST_F(PowerupWorld, TheHeadStartRunsTheStoredPowerupForItsMaxDurationOnce) {
    GameManager run;  // never woken: ApplyHeadstart reads only the preference and the sets
    // The static points at a local object, so it must be cleared before the test returns.
    GameManager::instance = &run;
    engine::Prefs::SetString("HeadStartPowerup", "shield");
    run.ApplyHeadstart();
    EXPECT_TRUE(shield->isActivated());
    // The data set's maxDuration, not the 5 s of level 1; the run below therefore takes about 900
    // frames.
    EXPECT_FLOAT_EQ(shield->currentDuration, 15.0f);
    EXPECT_EQ(engine::Prefs::GetString("HeadStartPowerup", "?"), "");
    EXPECT_NEAR(FramesUntilOff(*shield), 60 * 15, 3);
    GameManager::instance = nullptr;
}

TEST_F(PowerupWorld, ASpecialBoardsPowerupWaitsForTheDemandFromTheLoad) {
    GameData::SetSpecialBoard(0);  // the shield board
    ASSERT_TRUE(GameData::UsingSpecialBoard());
    int offers = 0;
    shield->RegisterForDemand([&offers] { ++offers; });
    // The listener is registered before the load on purpose: storing raises nothing, so `offers`
    // stays at 0.
    skater->Load();
    EXPECT_TRUE(shield->storedActivation);
    EXPECT_FALSE(shield->isActivated()) << "stored, not started";
    EXPECT_FLOAT_EQ(shield->currentDuration, 15.0f);
    EXPECT_EQ(offers, 0) << "the demand is offered to listeners that register afterwards";

    GameData::UnsetSpecialBoard();
    // Cleared by hand, so that a stored activation found below could only come from the second
    // Load.
    shield->storedActivation = false;
    skater->Load();
    EXPECT_FALSE(shield->storedActivation) << "an ordinary board stores nothing";
}

TEST_F(PowerupWorld, OnlyTheFirstManagerServesAndUnknownIdsAreIgnored) {
    engine::GameObject* second = engine::GameObject::Create("Second");
    // The first manager is still the instance, so this one's Awake disables it and returns before
    // it maps anything.
    const PowerupManager* ghosts = second->AddComponent<PowerupManager>();
    EXPECT_EQ(PowerupManager::instance, powerups);
    EXPECT_FALSE(ghosts->enabled());
    EXPECT_TRUE(ghosts->powerups.empty());
    EXPECT_TRUE(second->activeSelf()) << "a ghost skater sharing the object stays on";

    // Neither call may throw or start another power-up for an id missing from the map.
    powerups->ActivatePowerup("jetpack", 3.0f);
    powerups->StorePowerup("jetpack", 3.0f);
    EXPECT_FALSE(shield->isActivated() || repel->isActivated() || magnet->isActivated());

    Powerup* orphan = Child<Powerup>(second, "nothing");
    // Duration 0 asks for the level's seconds, which need a data entry; a positive duration would
    // not.
    EXPECT_THROW(orphan->StoreActivation(0), std::runtime_error) << "no data entry for its level";
}

TEST_F(PowerupWorld, TheCoinMagnetPullsCoinsToTheRiderAndADisabledCoinResets) {
    engine::GameObject* riderObject = engine::GameObject::Create("Rider", &skater->transform());
    engine::GameObject* spine = engine::GameObject::Create("MiddleSpine", &riderObject->transform());
    spine->transform().SetLocalPosition({0, 1.1f, 0});
    skater->rider = riderObject->AddComponent<Rider>();
    skater->rider->middleSpine = &spine->transform();

    // The power-ups' root is not a child of the skater, so reach is measured from the root: the
    // coin is about 8 m away, outside radius 1 but inside 15.
    Pickup* coin = MakePickup("Coin", {0, 1, 8});
    // Unlike the target scale of 0.5, so both the shrinking and the later reset can be seen.
    coin->transform().SetLocalScale({2, 2, 2});
    auto* pull = coin->gameObject().AddComponent<CoinAttractor>();
    pull->speedCurve.SetKeys({{0, 0, 1, 1}, {1, 1, 1, 1}});
    pull->scaleCurve.SetKeys({{0, 0, 1, 1}, {1, 1, 1, 1}});
    pull->targetLocalScale = {0.5f, 0.5f, 0.5f};
    StepFrames(3);
    EXPECT_FALSE(pull->attracting) << "the resting collector is too small to reach";

    magnet->Activate(false, 0);
    StepFrames(2);
    ASSERT_TRUE(pull->attracting);
    EXPECT_EQ(pull->target.get(), &spine->transform());
    StepFrames(10);
    // The 2 + 10 frames since the activation, out of the 120 frames in 2 s, give 0.1. The
    // tolerance is a little more than one frame, 1/120.
    EXPECT_NEAR(pull->attractProgress, 12.0f / 120.0f, 0.01f) << "2 s from start to arrival";
    EXPECT_LT(coin->transform().position().z, 6.0f) << "on its way to the rider at z = -50";
    EXPECT_LT(coin->transform().localScale().x, 2.0f);
    int coins = 0;
    // Registered only now, so the count covers the collection at the end of the flight.
    manager->RegisterHandler("Coin", [&](Pickup&, engine::GameObject*) { ++coins; });

    StepFrames(60);  // it reaches the skater's capsule and is collected, so switched off
    EXPECT_EQ(coins, 1);
    EXPECT_FALSE(coin->gameObject().activeSelf());
    // Switching the coin off must clear the whole pull, its target, progress and scale, so that
    // the coin starts fresh when it is switched on again.
    EXPECT_FALSE(pull->attracting);
    EXPECT_FALSE(pull->target);
    EXPECT_FLOAT_EQ(pull->attractProgress, 0.0f);
    EXPECT_FLOAT_EQ(coin->transform().localScale().x, 2.0f);
}

} // namespace
