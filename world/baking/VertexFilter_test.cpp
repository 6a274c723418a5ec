// Expected colours are worked out by hand from the hexcone HSV model and the sRGB curves written
// out below, not by calling the code under test.
#include "world/baking/VertexFilter.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Resources.h"
#include "world/GenerationRules.h"
#include "world/baking/BakingTestSupport.h"
#include "world/baking/LightBakeParams.h"
#include "world/baking/VertexFilterSettings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using baking::testing::FilterFixture;
using engine::Color;

// The two curves are inverses and switch branch at the same point, since 0.04045 / 12.92 is about
// 0.0031308. Both leave 0 and 1 unchanged.
float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float LinearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

// The tolerance absorbs float rounding on the way through HSV, yet is finer than one 8-bit colour
// step (about 0.0039). `what` names the failing case when the checks run in a loop.
void ExpectColour(const Color& expected, const Color& actual, const char* what) {
    EXPECT_NEAR(expected.r, actual.r, 1e-3f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-3f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-3f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-3f) << what;
}

TEST(VertexFilterSettingsTest, MatchesInclusiveBoundsAndAppliesWithoutClamping) {
    const VertexFilterSettings defaults;
    // Between them the two accepted colours sit at both ends of each range. The two rejected ones
    // each move a single channel outside, hue and then saturation, so a failure points at one
    // comparison.
    EXPECT_TRUE(defaults.Matches(0.145f, 0.7f, 0.718f));
    EXPECT_TRUE(defaults.Matches(0.249f, 1.0f, 0.1725f));
    EXPECT_FALSE(defaults.Matches(0.144f, 0.8f, 0.5f));
    EXPECT_FALSE(defaults.Matches(0.2f, 0.69f, 0.5f));

    // The fields not set here keep multiply 1 and add 0. Hue becomes 0.9 + 0.2 = 1.1 and wraps to
    // 0.1, saturation 0.5 + 0.8 = 1.3, and value 2 * 0.75 = 1.5; the last two must stay above 1.
    VertexFilterSettings wrap;
    wrap.hueAdd = 0.9f;
    wrap.satAdd = 0.5f;
    wrap.valMul = 2.0f;
    float h = 0.2f, s = 0.8f, v = 0.75f;
    wrap.ApplyHSV(h, s, v);
    EXPECT_NEAR(0.1f, h, 1e-5f);
    EXPECT_NEAR(1.3f, s, 1e-5f);
    EXPECT_NEAR(1.5f, v, 1e-5f);
}

// The same red ends green under "Stop" and blue under "Chain", so the cases separate a chain that
// ends at the first accepting filter from one that hands its result on. Input alphas below 1 show
// that the output becomes opaque.
TEST_F(FilterFixture, FilterChainsStopUnlessPassedThrough) {
    // Red (hue 0) -> RedToGreen (+1/3) -> green; green (hue 1/3) -> GreenToBlue -> blue.
    // A colour no filter accepts keeps its colour and becomes opaque.
    struct Case {
        const char* rule;
        Color in;
        Color out;
    } cases[] = {
        {"Stop", {1, 0, 0, 0.5f}, {0, 1, 0, 1}},   {"Chain", {1, 0, 0, 0.5f}, {0, 0, 1, 1}},
        {"Stop", {0, 1, 0, 1}, {0, 0, 1, 1}},      {"Chain", {0, 1, 0, 1}, {0, 0, 1, 1}},
        {"Stop", {0.2f, 0.4f, 0.6f, 0.3f}, {0.2f, 0.4f, 0.6f, 1}},
        {"NoSuchRule", {1, 0, 0, 1}, {0, 1, 0, 1}},  // falls back to "Default"
    };
    for (const Case& c : cases) {
        // ApplyColorFilters rewrites the vector in place, so each case starts from a fresh one.
        std::vector<Color> colours{c.in};
        VertexFilter::ApplyColorFilters(c.rule, 0, &colours, nullptr);
        ExpectColour(c.out, colours[0], c.rule);
    }
    VertexFilter::ApplyColorFilters("Stop", 0, nullptr, nullptr);  // null colours: no effect, no crash
}

TEST_F(FilterFixture, ValueAboveOneIsNotClamped) {
    // (0.5, 0.25, 0): v = 0.5, s = 1, hue 1/12; value x3 = 1.5 scales every channel by 3.
    std::vector<Color> colours{{0.5f, 0.25f, 0.0f, 1}};
    // Clamping the value to 1 would give (1, 0.5, 0) instead, so the expected 1.5 and 0.75 tell
    // the two behaviours apart.
    VertexFilter::ApplyColorFilters("Bright", 0, &colours, nullptr);
    ExpectColour({1.5f, 0.75f, 0.0f, 1}, colours[0], "bright");
}

TEST_F(FilterFixture, SnowWhitensFacesLookingUpAboveHalf) {
    // Pure red averages to 1/3 in linear light, about 0.612 in gamma; times 1.5 that is about
    // 0.919 for red and green. Blue moves a fifth of the way to 1, giving about 0.935.
    const float l = 1.5f * LinearToSrgb((SrgbToLinear(1.0f) + 2 * SrgbToLinear(0.0f)) / 3.0f);
    std::vector<Color> colours(3, Color{1, 0, 0, 1});
    // Normals pair with colours by index. Exactly 0.5 must stay red, so the limit is exclusive,
    // while 0.51 and 1 must give the same colour, so snow is a switch and not a ramp. The first
    // two vectors are not unit length: the expectations hold only if y is compared as it stands.
    const std::vector<glm::vec3> normals{{0, 0.5f, 0}, {0, 0.51f, 0}, {0, 1, 0}};
    VertexFilter::ApplyColorFilters("Snowy", 0, &colours, &normals);
    ExpectColour({1, 0, 0, 1}, colours[0], "y = 0.5");
    ExpectColour({l, l, 0.8f * l + 0.2f, 1}, colours[1], "y = 0.51");
    ExpectColour({l, l, 0.8f * l + 0.2f, 1}, colours[2], "y = 1");

    std::vector<Color> noNormals(1, Color{1, 0, 0, 1});
    VertexFilter::ApplyColorFilters("Snowy", 0, &noNormals, nullptr);
    ExpectColour({1, 0, 0, 1}, noNormals[0], "no normals, no snow");
}

TEST_F(FilterFixture, FlagsComeFromTheRulesStateLabels) {
    // Labels the rules do not mention contribute no bits, so a list of nothing else gives 0.
    const std::vector<std::string> unknown{"beach", "night"};
    EXPECT_EQ(0, VertexFilter::GetFlags(unknown));
    const std::vector<std::string> zombies{"zombies"}, snow{"snow"}, both{"zombies", "snow", "beach"};
    const std::int32_t z = VertexFilter::GetFlags(zombies);
    const std::int32_t s = VertexFilter::GetFlags(snow);
    EXPECT_NE(0, z);
    EXPECT_NE(0, s);
    // Distinct values alone could still overlap; the next check also requires the combined list to
    // give exactly the union of both, with "beach" adding nothing.
    EXPECT_NE(z, s);
    EXPECT_EQ(z | s, VertexFilter::GetFlags(both));
    // Callers can use this to learn whether a state needs normals at all: the snow bit does, the
    // zombies bit does not.
    EXPECT_TRUE(VertexFilter::FilterNeedsNormals(s));
    EXPECT_FALSE(VertexFilter::FilterNeedsNormals(z));

    std::vector<Color> colours{{1, 0, 0, 1}};
    VertexFilter::ApplyColorFilters("Themed", z, &colours, nullptr);
    ExpectColour({0, 1, 0, 1}, colours[0], "zombies");
    // The vector is refilled because the previous call turned it green. Alpha stays 0.5 here,
    // unlike the case where a filter list runs but accepts nothing, which makes the colour opaque.
    colours = {{1, 0, 0, 0.5f}};
    VertexFilter::ApplyColorFilters("Themed", 0, &colours, nullptr);
    ExpectColour({1, 0, 0, 0.5f}, colours[0], "state 0: the rule gives nothing");
}

TEST_F(FilterFixture, RulesWithoutDefaultLeaveColoursAlone) {
    // These rules name only "Stop", so "Other" has neither its own entry nor a "Default" to fall
    // back on. The reset must follow the write, as the test counts on the next call using the new
    // text. The unchanged alpha shows that no filter list ran.
    Write("Common/VertexFilters/filter_rules.txt", "Stop\nRedToGreen\n");
    VertexFilter::Reset();
    std::vector<Color> colours{{1, 0, 0, 0.5f}};
    VertexFilter::ApplyColorFilters("Other", 0, &colours, nullptr);
    ExpectColour({1, 0, 0, 0.5f}, colours[0], "no Default");
}

TEST_F(FilterFixture, RebakeSharesOneRecolouredCopyPerMesh) {
    auto mesh = std::make_shared<engine::Mesh>("Stop");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetColors(std::vector<engine::Color32>(3, engine::Color32{255, 0, 0, 255}));
    mesh->SetTriangles({0, 1, 2});
    // Two holders of one mesh are needed to show the sharing: after both rebakes they must point
    // at the same copy, not at two equal ones.
    engine::MeshFilter first(mesh), second(mesh);
    VertexFilter::RebakeMesh(first, 0);
    VertexFilter::RebakeMesh(second, 0);
    // An assertion that ends the test, because the checks below are about the copy and mean
    // nothing if the holder still has the source mesh.
    ASSERT_NE(mesh, first.sharedMesh);
    EXPECT_EQ(first.sharedMesh, second.sharedMesh);
    EXPECT_EQ("Stop_rebake", first.sharedMesh->name());
    EXPECT_EQ((engine::Color32{0, 255, 0, 255}), first.sharedMesh->colors32()[1]);
    EXPECT_EQ(mesh->GetIndices(0), first.sharedMesh->GetIndices(0));
    EXPECT_EQ((engine::Color32{255, 0, 0, 255}), mesh->colors32()[1]) << "the source mesh is untouched";
}

TEST(LightBakeParamsTest, HemisphereAmbientInGammaPlusUnclampedDiffuse) {
    LightBakeParams light;
    light.ambientTop = {1, 1, 1, 1};
    light.ambientMid = {0.2f, 0.2f, 0.2f, 1};
    light.ambientBot = {0, 0, 0, 1};
    // The vector points towards the light, as the upward normal gets the full diffuse term: 1 +
    // (2, 1, 0) = (3, 2, 1). For the downward normal the cosine is -1 and has to count as 0, or
    // the result would be negative. The zero alpha of the light leaves the ambient alpha of 1.
    light.Set(glm::vec3(0, 1, 0), Color{2, 1, 0, 0});
    // Straight up: the sky (1 in gamma) plus the full diffuse term.
    ExpectColour({3, 2, 1, 1}, light.CalcLighting({0, 1, 0}), "up");
    // Straight down: the ground, no diffuse.
    ExpectColour({0, 0, 0, 1}, light.CalcLighting({0, -1, 0}), "down");
    // Sideways: the horizon colour converted to gamma.
    const float mid = LinearToSrgb(0.2f);
    ExpectColour({mid, mid, mid, 1}, light.CalcLighting({1, 0, 0}), "side");
}

TEST(ShippedFiltersTest, EveryFilterTheRulesNameHasAnAsset) {
    // The resource root is shared by the whole process, so it is saved here and put back at the
    // end. The filters are reset after each side's work so that none loaded from one root serves
    // the other. The loop uses a non-fatal check, so a missing asset does not skip the restoring.
    const std::filesystem::path previous = engine::Resources::root();
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    VertexFilter::Reset();
    std::ifstream in(std::string(ZS_CONTENT_DIR) + "/Common/VertexFilters/filter_rules.txt");
    std::stringstream text;
    text << in.rdbuf();
    for (std::string symbol : GenerationRules::FromText(text.str()).GetTerminalSymbols()) {
        // "Snow" is a symbol of the rules that is not required to have a filter asset.
        if (symbol == "Snow") continue;
        // The leading plus is not part of the asset name: "+RedToGreen" is looked up as
        // "RedToGreen". The loop variable is a copy, so trimming it is local.
        if (symbol.starts_with('+')) symbol.erase(0, 1);
        EXPECT_NE(nullptr, VertexFilter::FindFilter(symbol)) << symbol;
    }
    VertexFilter::Reset();
    engine::Resources::SetRoot(previous);
}

} // namespace
