/*
 * Exercises resource loading against files that each test writes into its own temporary root.
 * WarmData and Entry cover string, number, enum, array, struct and asset fields, and
 * SpecialWarmData adds a derived type that "$type" can select. The tests check caching, defaults,
 * folder order, deferred loads, unloading and the text of load errors.
 */
#include <gtest/gtest.h>

#include "engine/resources/Fields.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/ResourcesTestSupport.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {
namespace {

// Not an asset itself: it is read as an element of `WarmData::values` through its own VisitFields.
struct Entry {
    std::string name;
    int instances = 0;
    void VisitFields(FieldVisitor& v) {
        Field(v, "name", name);
        Field(v, "instances", instances);
    }
};

class WarmData : public DataAsset {
public:
    // The gap in the numbering shows that the JSON number is taken as the enum's value and not as
    // its position.
    enum class Mode { Off = 0, On = 3 };
    std::string poolName = "default";
    // A default other than zero lets a test tell a kept default from a cleared field.
    float speed = 2.5f;
    Mode mode = Mode::Off;
    std::vector<Entry> values;
    std::shared_ptr<TextAsset> notes;
    // Left out of VisitFields, so it changes only when OnEnable runs.
    int enabledCalls = 0;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "poolName", poolName);
        Field(v, "speed", speed);
        Field(v, "mode", mode);
        Field(v, "values", values);
        Field(v, "notes", notes);
    }
    void OnEnable() override { ++enabledCalls; }
};

class SpecialWarmData : public WarmData {
public:
    int extra = 0;
    void VisitFields(FieldVisitor& v) override {
        // The base call reads the inherited fields; without it "poolName" would be ignored for
        // this type.
        WarmData::VisitFields(v);
        Field(v, "extra", extra);
    }
};

class ResourcesLoading : public testing::ResourcesTest {
protected:
    // Runs once before the suite's first test, since data files can only become types the registry
    // knows.
    static void SetUpTestSuite() {
        TypeRegistry::RegisterAsset<WarmData>("WarmData");
        TypeRegistry::RegisterAsset<SpecialWarmData>("SpecialWarmData");
    }
};

TEST_F(ResourcesLoading, TextResourcesByPathWithoutExtension) {
    Write("ResourceRoot.txt", "Zorbi");
    auto text = Resources::Load<TextAsset>("ResourceRoot");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Zorbi");
    EXPECT_EQ(text->name(), "ResourceRoot");
    // The leading slash is normalised away, so both calls use the same cache key and must give the
    // same pointer.
    EXPECT_EQ(Resources::Load<TextAsset>("/ResourceRoot"), text) << "one cached copy per path";
    EXPECT_EQ(Resources::Load<TextAsset>("Zorbi/missing"), nullptr);
    // The three missing lookups take different routes: the text loaders, LoadData and
    // LoadTemplate.
    EXPECT_EQ(Resources::Load<WarmData>("Zorbi/missing"), nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Zorbi/missing"), nullptr);
}

TEST_F(ResourcesLoading, DataAssetsFillFieldsAndKeepDefaults) {
    Write("Zorbi/notes.txt", "hello");
    // "speed" and the second entry's "instances" are left out to check that defaults survive, and
    // "unknown" must be ignored without an error.
    Write("Zorbi/PoolPrewarm/Street.json",
          R"({"poolName": "Sections", "mode": 3, "notes": "Zorbi/notes",
              "values": [{"name": "Ramp", "instances": 2}, {"name": "Rail"}], "unknown": 1})");
    auto data = Resources::Load<WarmData>("Zorbi/PoolPrewarm/Street");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->poolName, "Sections");
    EXPECT_FLOAT_EQ(data->speed, 2.5f);
    EXPECT_EQ(data->mode, WarmData::Mode::On);
    ASSERT_EQ(data->values.size(), 2u);
    EXPECT_EQ(data->values[0].instances, 2);
    EXPECT_EQ(data->values[1].instances, 0);
    ASSERT_TRUE(data->notes);
    EXPECT_EQ(data->notes->text(), "hello");
    EXPECT_EQ(data->enabledCalls, 1);
}

TEST_F(ResourcesLoading, LoadAllGivesAFoldersAssetsInNameOrderByDynamicType) {
    // Written before "a" so that the expected order has to come from sorting.
    Write("Zorbi/Seasons/b.json", R"({"poolName": "b"})");
    Write("Zorbi/Seasons/a.json", R"({"$type": "SpecialWarmData", "poolName": "a", "extra": 4})");
    Write("Zorbi/Seasons/sub/c.json", R"({"poolName": "c"})");
    // Ends in ".json" as well, but counts as a template, so the data listing must stay at three.
    Write("Zorbi/Seasons/skip.prefab.json", R"({"name": "x"})");
    auto all = Resources::LoadAll<WarmData>("Zorbi/Seasons");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->poolName, "a");
    EXPECT_EQ(all[1]->poolName, "b");
    EXPECT_EQ(all[2]->poolName, "c");
    // Relies on the LoadAll above: "b" and "c" are already cached as plain WarmData, so the cast
    // drops them. Loaded first through this type, they would have been made as SpecialWarmData,
    // because they name no "$type".
    EXPECT_EQ(Resources::LoadAll<SpecialWarmData>("Zorbi/Seasons").size(), 1u);
    auto special = std::dynamic_pointer_cast<SpecialWarmData>(all[0]);
    ASSERT_TRUE(special);
    EXPECT_EQ(special->extra, 4);
}

TEST_F(ResourcesLoading, AsyncLoadsFinishOnALaterFrame) {
    Write("Zorbi/GameSettings.json", R"({"speed": 7})");
    auto request = Resources::LoadAsync<WarmData>("Zorbi/GameSettings");
    // With an engine present the load waits in a frame hook, and no frame has run yet.
    EXPECT_FALSE(request->isDone());
    StepFrames(1);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->asset());
    EXPECT_FLOAT_EQ(request->asset()->speed, 7.0f);
}

TEST_F(ResourcesLoading, UnloadForgetsOnlyWhatNobodyHolds) {
    Write("a.txt", "a");
    Write("b.txt", "b");
    auto held = Resources::Load<TextAsset>("a");
    // The temporary pointer is gone after this line, so only the cache still holds "b", and the
    // unload count is 1.
    const TextAsset* dropped = Resources::Load<TextAsset>("b").get();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(Resources::Load<TextAsset>("a"), held);
    // The new address is not compared with the old one, since the allocator may hand out the same
    // memory again.
    EXPECT_NE(Resources::Load<TextAsset>("b").get(), nullptr);
    (void)dropped;
}

TEST_F(ResourcesLoading, MalformedDataNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"poolName": 3})", "field \"poolName\": expected a string"},
        {R"({"values": [{"instances": "two"}]})", "field \"values[0].instances\": expected a whole number"},
        {R"({"values": {}})", "field \"values\": expected an array"},
        {R"({"speed": "fast"})", "field \"speed\": expected a number"},
        {R"({"notes": "Zorbi/none"})", "field \"notes\": no resource \"Zorbi/none\""},
        {R"({"$type": "Nope"})", "unknown asset type \"Nope\""},
        {R"({"poolName": )", "malformed JSON"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "Zorbi/Bad/case" + std::to_string(i++);
        Write(name + ".json", c.text);
        try {
            (void)Resources::Load<WarmData>(name);
            // Reached only if the load did not throw.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LoadError& e) {
            const std::string message = e.what();
            // Each message must contain the file name; the second check then looks for the field
            // path, such as "values[0].instances", or for the type or syntax problem.
            EXPECT_NE(message.find(name + ".json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace engine
