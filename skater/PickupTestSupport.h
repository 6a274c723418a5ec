#pragma once
// A small level for pickup and power-up tests: the pickup manager, a player's skater as a real
// character capsule on the "Skater" layer, and pickups as real triggers on the "PickUp" layer.
// Header-only; not part of the game.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/InstancedDataSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "skater/Pickup.h"
#include "skater/PickupManager.h"
#include "skater/PowerupDataSet.h"
#include "skater/Skater.h"

namespace pickuptest {

class PickupWorld : public engine::testing::EngineTest {
protected:
    PickupWorld() : previousRoot_(engine::Resources::root()) {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        DataSetInstance<PowerupDataSet>::Forget();
        GameData::current = std::make_unique<GameData>();
        for (int i = 0; i < 4; ++i) GameData::SetPowerupLevel(i, 1);
        GameData::ResetSessionStats();
        manager = engine::GameObject::Create("Pickups")->AddComponent<PickupManager>();
    }
    ~PickupWorld() override {
        GameData::ResetSessionStats();
        GameData::current.reset();
        DataSetInstance<PowerupDataSet>::Forget();
        engine::Resources::SetRoot(previousRoot_);
    }

    /// A skater root as the template lays it out for pickups: a capsule on "Skater".
    static Skater* MakeSkater(glm::vec3 at, bool ghost = false) {
        engine::GameObject* root = engine::GameObject::Create(ghost ? "Ghost" : "Skater");
        root->SetActive(false);
        root->SetLayer(engine::LayerMask::NameToLayer("Skater"));
        root->transform().SetPosition(at);
        auto* capsule = root->AddComponent<engine::CharacterController>();
        capsule->SetCenter({0.0f, 1.0f, 0.0f});
        capsule->SetHeight(1.6f);
        capsule->SetRadius(0.35f);
        auto* skater = root->AddComponent<Skater>();
        skater->bGhost = ghost;
        root->SetActive(true);
        return skater;
    }

    /// A pickup trigger of `type` at `at`, as the street's pickup templates lay it out.
    static Pickup* MakePickup(const std::string& type, glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create("Pickup_" + type);
        go->SetActive(false);
        go->SetLayer(engine::LayerMask::NameToLayer("PickUp"));
        go->transform().SetPosition(at);
        auto* trigger = go->AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.5f);
        trigger->SetIsTrigger(true);
        auto* pickup = go->AddComponent<Pickup>();
        pickup->pickupType = type;
        go->SetActive(true);
        return pickup;
    }

    /// Moves the skater's capsule by `delta` and runs a few frames, so the physics step finds
    /// the triggers where the capsule now stands.
    void MoveSkater(Skater& skater, glm::vec3 delta, int frames = 3) {
        (void)skater.gameObject().GetComponent<engine::CharacterController>()->Move(delta);
        StepFrames(frames);
    }

    PickupManager* manager = nullptr;

private:
    std::filesystem::path previousRoot_;
};

} // namespace pickuptest
