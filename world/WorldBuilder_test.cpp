// The street builder over the authored content: the same seed builds the same street, object for
// object, in a fresh engine and from a reused sections pool.

#include "world/StreetTestSupport.h"

#include "core/ObjectPool.h"

#include <gtest/gtest.h>

namespace {

using street_test::Street;

constexpr const char* START = "Zorbi/Street/StartSection";

/// Builds 2 km of street for `seed` and returns the fingerprints of every generated section.
std::vector<std::string> Drive(engine::Engine& engine, int32_t seed, const std::string& axiom) {
    Street street(engine, seed, axiom, START);
    street.builder->StartBuild(street.target);
    for (float z = 0; z < 2000; z += 5) street.MoveTo(z);
    street.builder->CleanUpScene();
    return street.generated;
}

TEST(WorldBuilderContent, SameSeedBuildsTheSameStreetObjectForObject) {
    ThemeInfo::SetCurrent(nullptr, 0);
    std::vector<std::string> fresh, reused, again;
    {
        engine::Engine engine;
        fresh = Drive(engine, 1234, "Level_Easy");
        // The pool survives: a second run takes recycled sections and props again.
        reused = Drive(engine, 1234, "Level_Easy");
    }
    {
        engine::Engine engine;
        again = Drive(engine, 1234, "Level_Easy");
    }
    ASSERT_GT(fresh.size(), 60u);
    EXPECT_EQ(fresh, again) << "a fresh engine builds the same street";
    EXPECT_EQ(fresh, reused) << "recycled sections and props come back clean from the pools";
    {
        engine::Engine engine;
        EXPECT_NE(Drive(engine, 1235, "Level_Easy"), fresh) << "another seed, another street";
    }
}

TEST(WorldBuilderContent, EverySectionAndPropNameOfTheRulesHasATemplate) {
    engine::Engine engine;
    Street street(engine, 7, "Level", START);
    ObjectPool* sections = WorldBuilder::sectionsPool();
    ASSERT_NE(sections, nullptr);
    for (const std::string& symbol : WorldBuilder::GetRules()->GetTerminalSymbols()) {
        const std::string name = symbol.front() == '-' ? symbol.substr(1) : symbol;
        EXPECT_NE(sections->GetPrefab(name), nullptr) << name;
    }
    const std::string vehicles = "Car_Sedan Car_Hatchback Car_Taxi Car_Convertible Van_Delivery Bus_City";
    for (const std::string& symbol : WorldBuilder::GetPropRules()->GetTerminalSymbols()) {
        const std::string name = symbol.substr(symbol.find_first_not_of(RandomProp::controlChars));
        if (vehicles.find(name) != std::string::npos) continue;  // the traffic's templates
        EXPECT_NE(street.builder->GetPrefab(name), nullptr) << name;
    }
}

}  // namespace
