/*
 * Exercises ObjectPool through what a caller can observe: returned instances, their parents and
 * poses, and the counts. The fixture makes two templates and a pool object, and that pool has
 * nothing to hand out until a test calls Init on it. Static counters in the component put on each
 * template reveal whether an instance was newly created or reused. Later tests drive the same pool
 * through PoolPrewarmData, and the final one needs no pool, checking the authored warm-up assets
 * against the prop rules text.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/ObjectPool.h"
#include "core/PoolPrewarmData.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/resources/ResourcesTestSupport.h"
#include "engine/scene/SceneManager.h"

namespace {

/// Counts the creation-time work and the disables of pooled instances.
struct Prop : engine::Cloneable<Prop> {
    // Static because the pool creates the instances itself, so the totals must span all of them.
    static inline int awakes = 0;
    static inline int disables = 0;
    void Awake() override { ++awakes; }
    void OnDisable() override { ++disables; }
};

/// A pool object "Pool" serving the templates "Cone" and "Bin" (kept in the template scene).
class ObjectPoolTest : public engine::testing::ResourcesTest {
protected:
    ObjectPoolTest() {
        // The counters outlive a test, so each one starts from zero here.
        Prop::awakes = Prop::disables = 0;
        Global::ForgetResourceRoot();
        // List order fixes the indices that the tests write as literals: Cone is 0 and Bin is 1.
        for (const char* name : {"Cone", "Bin"}) {
            // Adding the component to a template here must not count as an awake: the first test
            // expects 1 after one GetObject, not 3.
            engine::GameObject* t = engine::GameObject::Create(name, engine.scenes().templateScene());
            t->AddComponent<Prop>();
            templates.emplace_back(t);
        }
        holder = engine::GameObject::Create("Pool");
        // The offset tells local and world pose apart. A cone released with local position (1, 2,
        // 3) sits at world (1, 2, 53), so finding it at world (1, 2, 3) once popped proves that
        // the local values were carried over.
        holder->transform().SetPosition({0, 0, 50});
        pool = holder->AddComponent<ObjectPool>();
    }
    ~ObjectPoolTest() override { Global::ForgetResourceRoot(); }

    std::vector<engine::Ref<engine::GameObject>> templates;
    engine::GameObject* holder = nullptr;
    ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, HandsOutAndTakesBackInstancesByTemplateName) {
    ASSERT_TRUE(pool->Init(templates, false));
    EXPECT_EQ(pool->GetObject("Nope"), nullptr);
    EXPECT_EQ(pool->GetObjectIndex("Bin"), 1);
    EXPECT_EQ(pool->GetPrefab("Bin"), templates[1].get());

    engine::GameObject* cone = pool->GetObject("Cone");
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->name(), "Cone") << "named exactly like its template";
    EXPECT_FALSE(cone->activeSelf());
    EXPECT_EQ(cone->transform().parent(), nullptr);
    EXPECT_EQ(Prop::awakes, 1) << "its creation-time work ran once, in the pool";
    EXPECT_EQ(pool->checkoutCount(0), 1);

    cone->SetActive(true);
    cone->transform().SetLocalPosition({1, 2, 3});
    ASSERT_TRUE(pool->ReleaseObject(*cone));
    EXPECT_FALSE(cone->activeSelf()) << "released while active: deactivated";
    EXPECT_EQ(cone->transform().parent(), &holder->transform());
    EXPECT_EQ(cone->transform().localPosition(), glm::vec3(1, 2, 3)) << "local values kept";
    EXPECT_EQ(pool->checkoutCount(0), 0);
    EXPECT_EQ(pool->pooledCount(0), 1);

    // Last in, first out; back at the root with its local values as its world values.
    engine::GameObject* again = pool->GetObject("Cone");
    EXPECT_EQ(again, cone);
    EXPECT_EQ(again->transform().parent(), nullptr);
    EXPECT_EQ(again->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(Prop::awakes, 1);

    // Released while inactive: only parented and stacked.
    const int disables = Prop::disables;
    // Creation and the first release have already raised the disable count, so it is compared with
    // the value saved just before this call.
    ASSERT_TRUE(pool->ReleaseObject(*again));
    EXPECT_EQ(Prop::disables, disables);
    EXPECT_EQ(pool->LogCounts("street"), "street: Cone=1, Bin=0");
}

TEST_F(ObjectPoolTest, PrewarmedInitHoldsOneOfEachAndRefusesDuplicateNames) {
    // The outer type is spelled out so that the nested braces select the overload taking several
    // arrays.
    ASSERT_TRUE(pool->Init(std::vector<std::vector<engine::Ref<engine::GameObject>>>{{templates[0]}, {templates[1]}},
                           true));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pool->pooledCount(i), 1);
        // Prewarming takes an instance and gives it back, so the count is back at 0.
        EXPECT_EQ(pool->checkoutCount(i), 0);
    }
    // The pool was serving both templates until this call, so the null below shows that a refused
    // Init also drops the earlier set.
    EXPECT_FALSE(pool->Init({templates[0], templates[1], templates[0]}, false));
    EXPECT_EQ(pool->GetObject("Cone"), nullptr) << "a refused pool serves nothing";
}

TEST_F(ObjectPoolTest, ARenamedInstanceCannotBeReleased) {
    ASSERT_TRUE(pool->Init(templates, false));
    engine::GameObject* bin = pool->GetObject("Bin");
    bin->SetName("Bin (used)");
    EXPECT_FALSE(pool->ReleaseObject(*bin));
    EXPECT_EQ(pool->checkoutCount(1), 1);
    EXPECT_EQ(bin->transform().parent(), nullptr);
}

TEST_F(ObjectPoolTest, WarmingTopsThePoolUpToTheAskedCount) {
    ASSERT_TRUE(pool->Init(templates, false));
    PoolPrewarmData::Warm(*pool, "Cone", 2);
    EXPECT_EQ(pool->pooledCount(0), 2);
    EXPECT_EQ(Prop::awakes, 2);
    // The number is a target, not an addition: with 2 already pooled, asking for 5 creates 5 - 2 =
    // 3.
    PoolPrewarmData::Warm(*pool, "Cone", 5);
    EXPECT_EQ(Prop::awakes, 5) << "three new instances";
    EXPECT_EQ(pool->pooledCount(0), 5);
    EXPECT_EQ(pool->checkoutCount(0), 0);
    PoolPrewarmData::Warm(*pool, "Nope", 3);
    EXPECT_EQ(Prop::awakes, 5);
}

TEST_F(ObjectPoolTest, TheLevelWarmUpReadsEveryPrewarmAsset) {
    ASSERT_TRUE(pool->Init(templates, false));
    Write("ResourceRoot.txt", "Game");
    // The unknown name sits between two valid ones, so Bin reaching 1 shows that such an entry is
    // skipped without ending the list.
    Write("Game/PoolPrewarm/Street.json",
          R"({"poolName": "Pool", "values": [{"name": "Cone", "instances": 3}, {"name": "Nope", "instances": 2},
              {"name": "Bin", "instances": 1}]})");
    // No object has this pool name, so its 9 must not reach the pool, where Cone stays at 3.
    Write("Game/PoolPrewarm/Missing.json", R"({"poolName": "NoSuchPool", "values": [{"name": "Cone", "instances": 9}]})");
    PoolPrewarmData::WarmAll();
    EXPECT_EQ(pool->pooledCount(0), 3);
    EXPECT_EQ(pool->pooledCount(1), 1);

    PoolPrewarmData state;
    state.poolName = "Pool";
    state.ReadPoolState();
    // Cone has 3 instances and Bin has 1, so one entry remains. The assertion stops the test
    // before values[0] is read from an empty list.
    ASSERT_EQ(state.values.size(), 1u) << "only templates with more than one instance";
    EXPECT_EQ(state.values[0].name, "Cone");
    EXPECT_EQ(state.values[0].instances, 3);
}

TEST_F(ObjectPoolTest, APoolWithTemplatesSetInContentServesThemWhenCreated) {
    engine::GameObject* other = engine::GameObject::Create("Other");
    // Inactive while the component is added, so that Awake waits for the activation below and
    // finds the templates already set.
    other->SetActive(false);
    auto* authored = other->AddComponent<ObjectPool>();
    authored->objects = templates;
    other->SetActive(true);
    EXPECT_EQ(authored->GetObjectIndex("Bin"), 1);
    EXPECT_EQ(authored->pooledCount(0), 0) << "no prewarm";

    // A copy of a pool holding an instance serves the same templates from stacks of its own.
    ASSERT_TRUE(authored->ReleaseObject(*authored->GetObject("Cone")));
    engine::GameObject* copy = engine::Instantiate(*other);
    auto* copied = copy->GetComponent<ObjectPool>();
    EXPECT_EQ(copied->pooledCount(0), 0);
    // The copy's stack is empty, so it has to create this instance; taking the original's would
    // lower the original's count from 1 to 0.
    engine::GameObject* fresh = copied->GetObject("Cone");
    EXPECT_NE(fresh->transform().parent(), &other->transform());
    EXPECT_EQ(authored->pooledCount(0), 1);
}

/// The authored warm-up names only props that the prop rules can place.
TEST(PoolPrewarmContent, NamesPropsOfThePropRules) {
    engine::Engine engine;
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    Global::ForgetResourceRoot();
    const auto assets = engine::Resources::LoadAll<PoolPrewarmData>(Global::ResourceRoot() + "/PoolPrewarm");
    // Without this, an empty folder would pass, since the loop would check nothing.
    ASSERT_FALSE(assets.empty());
    const auto rules = engine::Resources::Load<engine::TextAsset>(Global::ResourceRoot() + "/prop_rules");
    ASSERT_NE(rules, nullptr);
    for (const auto& asset : assets) {
        EXPECT_EQ(asset->poolName, "Prop_Pool");
        for (const auto& entry : asset->values) {
            // The added newline ties the match to the end of a line: Cone is not found in a line
            // reading Cones.
            EXPECT_NE(rules->text().find(entry.name + "\n"), std::string::npos) << entry.name;
            EXPECT_GT(entry.instances, 0) << entry.name;
        }
    }
    Global::ForgetResourceRoot();
}

} // namespace
