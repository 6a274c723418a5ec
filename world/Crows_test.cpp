// Crows: the spawner's pool and its wait between single crows, the trigger that releases them,
// a crow's flight and the pitch cycle shared by all crows.

#include "core/ObjectPool.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "world/Crow.h"
#include "world/CrowSpawner.h"
#include "world/CrowTrigger.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

// Fixture with one crow template, a spawner beside its pool and a collider that plays the
// passer-by.
class Crows : public engine::testing::EngineTest {
protected:
    Crows() {
        // The pitch index is static and outlives each test, so the cycle is put back to its
        // beginning.
        Crow::cawIndex = 0;
        engine::GameObject* tpl = engine::GameObject::Create("Crow");
        // Inactive before it gets its Crow, so the template stays a pattern and does not fly
        // itself.
        tpl->SetActive(false);
        tpl->AddComponent<Crow>();
        engine::GameObject::Create("Voice", &tpl->transform())->AddComponent<engine::AudioSource>();
        engine::GameObject* holder = engine::GameObject::Create("Crows");
        pool = holder->AddComponent<ObjectPool>();
        EXPECT_TRUE(pool->Init({engine::Ref<engine::GameObject>(tpl)}, false));
        spawner = holder->AddComponent<CrowSpawner>();
        intruder = engine::GameObject::Create("Skater")->AddComponent<engine::BoxCollider>();
        StepFrames(1);
    }
    CrowTrigger* Trigger(int points) {
        engine::GameObject* go = engine::GameObject::Create("Perch");
        // Kept inactive while it is built, so that the child "Mesh" already exists when the
        // trigger's Awake looks for it.
        go->SetActive(false);
        engine::GameObject::Create("Mesh", &go->transform());
        auto* trigger = go->AddComponent<CrowTrigger>();
        for (int i = 0; i < points; ++i) {
            engine::GameObject* p = engine::GameObject::Create("Point", &go->transform());
            p->transform().SetPosition({static_cast<float>(i), 1, 0});
            trigger->spawnPoints.emplace_back(&p->transform());
        }
        go->SetActive(true);
        return trigger;
    }
    // Calls the handler directly, without physics. The cast goes through the base class because
    // CrowTrigger declares its override protected.
    void Enter(CrowTrigger& trigger) { static_cast<engine::Component&>(trigger).OnTriggerEnter(*intruder); }
    // Crows currently checked out; index 0 is the fixture's only template.
    int Flying() const { return pool->checkoutCount(0); }

    ObjectPool* pool = nullptr;
    CrowSpawner* spawner = nullptr;
    engine::BoxCollider* intruder = nullptr;
};

// Both triggers have one point and so share the spawner's wait. The second fires within it and is
// spent without a crow.
TEST_F(Crows, ASingleCrowWaitsForTheSpawnersDelay) {
    CrowTrigger* first = Trigger(1);
    CrowTrigger* second = Trigger(1);
    Enter(*first);
    EXPECT_EQ(Flying(), 1);
    EXPECT_FALSE(first->crowMesh->activeSelf()) << "the resting crow hides";
    // The bounds are the default delays of 1 and 5 seconds, with a little slack for float
    // rounding.
    EXPECT_GE(spawner->nextCrowTime - engine::Time::time(), 1.0f - 1e-4f);
    EXPECT_LE(spawner->nextCrowTime - engine::Time::time(), 5.0f + 1e-4f);
    StepFrames(30);
    Enter(*second);
    EXPECT_EQ(Flying(), 1) << "half a second later the wait has not passed";
    EXPECT_TRUE(second->spawned);
    // With the 30 frames before, this makes 430 frames or just over 7 seconds, longer than both
    // the flight of 5 seconds and the longest wait of 5.
    StepFrames(400);
    Enter(*second);
    EXPECT_EQ(Flying(), 0) << "a fired trigger does not try again until enabled anew; the first crow is home";

    // Switching the object off and on runs OnEnable, which clears the spawned flag and shows the
    // resting model again.
    second->gameObject().SetActive(false);
    second->gameObject().SetActive(true);
    EXPECT_TRUE(second->crowMesh->activeSelf());
    Enter(*second);
    EXPECT_EQ(Flying(), 1);
}

TEST_F(Crows, SeveralSpawnPointsReleaseACrowEachWhateverTheWait) {
    // This single crow starts the wait, which the trigger with three points then ignores: 1 + 3 =
    // 4.
    Enter(*Trigger(1));
    Enter(*Trigger(3));
    EXPECT_EQ(Flying(), 4);
}

TEST_F(Crows, PitchesCycleAcrossAllCrows) {
    // The fifth value wraps round to the first of the four default pitches. No frame passes
    // between the spawns, so five different crows are out and a pitch index kept per crow would
    // fail here.
    const float expected[] = {0.7f, 1.3f, 1.0f, 1.3f, 0.7f};
    for (const float pitch : expected) {
        engine::GameObject* crow = spawner->SpawnCrowImmediate({0, 0, 0});
        ASSERT_NE(crow, nullptr);
        EXPECT_FLOAT_EQ(crow->GetComponent<Crow>()->voice->pitch(), pitch);
    }
}

TEST_F(Crows, ACrowAimsAheadNearTheStreetAndFliesHomeAfterItsTime) {
    // Ten random draws from a start far to the side: x stays near the middle although the crow
    // begins at 30, while y and z are relative to the start.
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* crow = spawner->SpawnCrowImmediate({30, 2, 100});
        const Crow* c = crow->GetComponent<Crow>();
        EXPECT_GE(c->targetVector.x, -10.0f);
        // The integer range leaves out its upper end, so x reaches 9 at most and the height 2 + 5
        // + 4 = 11.
        EXPECT_LE(c->targetVector.x, 9.0f);
        EXPECT_GE(c->targetVector.y, 2.0f + 5.0f - 5.0f);
        EXPECT_LE(c->targetVector.y, 2.0f + 5.0f + 4.0f);
        EXPECT_FLOAT_EQ(c->targetVector.z, 115.0f);
    }
    engine::GameObject* crow = spawner->SpawnCrowImmediate({0, 0, 0});
    StepFrames(60);
    // The crow started at the origin, so the length of its position is the distance flown.
    const glm::vec3 p = crow->transform().position();
    EXPECT_NEAR(glm::length(p), 3.0f, 0.1f) << "3 m in a second along its heading";
    EXPECT_GT(p.z, 0.0f);
    // Together with the 60 frames before, about 5.2 seconds: past the flight time of 5 for this
    // crow and the ten from the loop.
    StepFrames(250);
    EXPECT_EQ(Flying(), 0);
    // Ten crows from the loop and the last one were out together, and all of them are pooled
    // again.
    EXPECT_EQ(pool->pooledCount(0), 11);
}

// Checks the real content. The template's name matters because the spawner asks the pool for
// "Crow" by name.
TEST_F(Crows, TheAuthoredCrowAndPerchesLoad) {
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    engine::GameObject* crow = engine::Resources::LoadTemplate("Zorbi/Crows/Crow");
    ASSERT_NE(crow, nullptr);
    EXPECT_EQ(crow->name(), "Crow");
    EXPECT_NE(crow->GetComponent<Crow>(), nullptr);
    EXPECT_NE(crow->GetComponentInChildren<engine::AudioSource>(true), nullptr);
    // Three points take the trigger's immediate path, a single point the timed one.
    const std::pair<const char*, size_t> perches[] = {{"Zorbi/Sections/Road_Plaza", 3},
                                                      {"Zorbi/Sections/Road_Straight", 1}};
    for (const auto& [section, points] : perches) {
        engine::GameObject* tpl = engine::Resources::LoadTemplate(section);
        ASSERT_NE(tpl, nullptr) << section;
        const auto* trigger = tpl->GetComponentInChildren<CrowTrigger>(true);
        ASSERT_NE(trigger, nullptr) << section;
        EXPECT_EQ(trigger->spawnPoints.size(), points) << section;
        EXPECT_NE(trigger->transform().Find("Mesh"), nullptr) << section;
    }
}

} // namespace
