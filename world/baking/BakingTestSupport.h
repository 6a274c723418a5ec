#pragma once

// A resource root holding a small set of filter rules and filters for the baking tests.
// Header-only.

#include "engine/resources/ResourcesTestSupport.h"
#include "world/baking/VertexFilter.h"

namespace baking::testing {

/// Filters: "RedToGreen" (reds to green, stored as "RedToGreenFilter"), "GreenToBlue", "Brighten"
/// (value times 3 for orange), "Never" (accepts nothing).
/// Rules: "Default" gives RedToGreen; "Stop" RedToGreen then GreenToBlue; "Chain" the same with the
/// first passing through; "Snowy" snow with a filter that accepts nothing; "Themed" RedToGreen
/// only under the state "zombies"; "Bright" Brighten.
class FilterFixture : public engine::testing::ResourcesTest {
protected:
    FilterFixture() {
        VertexFilter::Reset();
        Write("Common/VertexFilters/filter_rules.txt",
              "Default\nRedToGreen\n\nStop\nRedToGreen GreenToBlue\n\nChain\n+RedToGreen GreenToBlue\n\n"
              "Snowy\nSnow Never\n\nThemed\n(zombies) RedToGreen\n(snow) Snow Never\n\nBright\nBrighten\n");
        Write("Common/VertexFilters/RedToGreenFilter.json",
              R"({"$type": "VertexFilterSettings", "hueMin": 0, "hueMax": 0.05, "satMin": 0.5, "satMax": 1,)"
              R"( "valMin": 0.5, "valMax": 1, "hueAdd": 0.33333334})");
        Write("Common/VertexFilters/GreenToBlue.json",
              R"({"$type": "VertexFilterSettings", "hueMin": 0.3, "hueMax": 0.36, "satMin": 0.5, "satMax": 1,)"
              R"( "valMin": 0.5, "valMax": 1, "hueAdd": 0.33333334})");
        Write("Common/VertexFilters/Brighten.json",
              R"({"$type": "VertexFilterSettings", "hueMin": 0.05, "hueMax": 0.1, "satMin": 0.5, "satMax": 1,)"
              R"( "valMin": 0, "valMax": 1, "valMul": 3})");
        Write("Common/VertexFilters/Never.json",
              R"({"$type": "VertexFilterSettings", "hueMin": 1, "hueMax": 0})");
    }
    ~FilterFixture() override { VertexFilter::Reset(); }
};

} // namespace baking::testing
