// The prop spawners: control characters and their draws, the prop field's grid and spacing, and
// the free-tile ranges of a row.

#include "world/RuleProp.h"
#include "world/StreetTestSupport.h"

#include "core/ObjectPool.h"
#include "world/TileRangeSet.h"

#include "engine/resources/ResourcesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using street_test::Street;

// Each removal is an inclusive span taken from the nine tiles -3 to 5. `ranges` holds what is left
// as flattened first and last pairs, and `total` counts the free tiles.
TEST(TileRangeSet, RemoveSplitsTrimsAndDropsRanges) {
    struct Case {
        std::vector<std::pair<int, int>> removals;
        std::vector<int32_t> ranges;
        int32_t total;
    };
    // In the sixth case, removing 0 and 2 leaves -3 to -1, 1, and 3 to 5. Removing -1 to 3 then
    // trims both outer ranges and drops the middle one, which leaves 2 + 2 = 4 tiles.
    const Case cases[] = {
        {{{0, 1}}, {-3, -1, 2, 5}, 7},
        {{{-5, -2}}, {-1, 5}, 7},
        {{{4, 9}}, {-3, 3}, 7},
        {{{-3, 5}}, {}, 0},
        {{{0, 0}, {2, 2}, {1, 1}}, {-3, -1, 3, 5}, 6},
        {{{0, 0}, {2, 2}, {-1, 3}}, {-3, -2, 4, 5}, 4},
        {{{7, 9}}, {-3, 5}, 9},
    };
    for (const Case& c : cases) {
        TileRangeSet set(-3, 5);
        for (auto [first, last] : c.removals) set.Remove(first, last);
        EXPECT_EQ(set.ranges(), c.ranges);
        EXPECT_EQ(set.total(), c.total);
    }
    // GetTile takes an index among the free tiles, here -3, -2, -1, 2, 3, 4, 5, so index 3 gives
    // 2. Index 7 is past the end and gives -1, which is also a tile number, so the index has to be
    // checked against the total.
    TileRangeSet set(-3, 5);
    set.Remove(0, 1);
    EXPECT_EQ(set.GetTile(3), 2);
    EXPECT_EQ(set.GetTile(0), -3);
    EXPECT_EQ(set.GetTile(6), 5);
    EXPECT_EQ(set.GetTile(7), -1);
}

// Writes a small theme folder that the tests load from: rules, two section prefabs, a start
// section and one prop. InSection then builds a live section around the spawner under test.
class Spawners : public engine::testing::ResourcesTest {
protected:
    Spawners() {
        // The theme is set through a static call and can carry over between tests, so it is
        // cleared before anything loads.
        ThemeInfo::SetCurrent(nullptr, 0);
        Write("ResourceRoot.txt", "T");
        Write("T/rules.txt", "Level\nS Level\n");
        Write("T/prop_rules.txt", "Spot\nP\n\nField\nP\n\nFieldPlus\n+P\n\nFixed\nP\n\nNothing\n%1\n");
        Write("T/Sections/S.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint"}, {"name": "EndPoint", "position": [0, 0, 20]}]})");
        Write("T/Props/P.prefab.json", "{}");
        // R brings its own rule props: `Tree` has an axiom that yields a prop, and the inactive
        // `Empty` has one that yields none.
        Write("T/Sections/R.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint"}, {"name": "EndPoint", "position": [0, 0, 20]},
            {"name": "Tree", "components": [{"type": "RuleProp", "axiom": "Fixed"}]},
            {"name": "Empty", "active": false, "components": [{"type": "RuleProp", "axiom": "Nothing"}]}]})");
        Write("T/Start.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint", "position": [0, 0, -10]}, {"name": "EndPoint", "position": [0, 0, 10]}]})");
    }
    /// A live 20 m section (10 grid steps) with one child carrying `T`.
    template <class T>
    T* InSection(engine::GameObject*& section) {
        // The section is live before the component is added, so the spawner registers with it at
        // creation, before a test can set any fields. The section comes back through the reference
        // parameter.
        section = engine::Instantiate(*engine::Resources::LoadTemplate("T/Sections/S"));
        engine::GameObject* child = engine::GameObject::Create("Spawner", &section->transform());
        return child->AddComponent<T>();
    }
};

// A twin generator with the same seed repeats the draws each symbol should cause. If the next
// values of both agree afterwards, SpawnProp took the expected number of draws.
TEST_F(Spawners, ControlCharactersDecideTheRotationAndWhichDrawsAreTaken) {
    Street street(engine, 1, "Level", "T/Start");
    engine::GameObject* section = nullptr;
    RandomProp* spawner = InSection<RandomProp>(section);
    spawner->randomScale = true;
    spawner->minScale = 1.0f;
    spawner->maxScale = 2.0f;
    const float lastScale = 1.25f;
    struct Case {
        const char* symbol;
        int quarterDraws;  // Next(4) for '^' and '+'
        bool yawDraw;
        bool scaleDraw;
    };
    const Case cases[] = {
        {"^-P", 1, false, true},   // aligned, a quarter turn, then half a turn without a draw
        {"|*P", 0, false, true},   // '|' wins: no yaw draw
        {"~*P", 0, true, false},   // no scale draw, the spawner keeps its scale
        {"+P", 1, false, true},    // a random quarter turn
        {"^+~P", 2, false, false}, // both quarter turns
    };
    for (const Case& c : cases) {
        // Restoring a known scale lets a case without a scale draw show 1.25 unchanged instead of
        // the previous case's result.
        spawner->transform().SetLocalScale(glm::vec3(lastScale));
        SeededRandom g(77), twin(77);
        spawner->SpawnProp(c.symbol, g);
        float yaw = 0.0f;
        // The twin has to draw in the spawner's order: quarter turns, then yaw, then scale. For
        // "^-P" a quarter draw of 3 gives 270 + 180 = 450 degrees, which compares as 90.
        for (int i = 0; i < c.quarterDraws; ++i) yaw += 90.0f * static_cast<float>(twin.Next(4));
        if (std::string_view(c.symbol).find('-') != std::string_view::npos) yaw += 180.0f;
        if (c.yawDraw) yaw = 360.0f * static_cast<float>(twin.NextDouble());
        // With limits 1 and 2 the scale is 1 plus the draw.
        const float scale = c.scaleDraw ? 1.0f + static_cast<float>(twin.NextDouble()) : lastScale;
        EXPECT_EQ(g.Next(), twin.Next()) << c.symbol << ": the draws taken";

        // Props from earlier cases stay under the spawner, so the newest is the last child.
        engine::Transform* prop = spawner->transform().GetChild(spawner->transform().childCount() - 1);
        EXPECT_EQ(prop->gameObject().name(), "P");
        EXPECT_TRUE(prop->gameObject().activeSelf());
        // Angles are compared modulo 360. The 0.5 shift keeps a tiny negative difference from
        // wrapping to nearly 360: actual 359.9999 against expected 0 gives 0.4999, still close to
        // 0.5.
        EXPECT_NEAR(std::fmod(prop->localEulerAngles().y + 360.0f - std::fmod(yaw, 360.0f) + 0.5f, 360.0f), 0.5f, 1e-3f)
            << c.symbol;
        EXPECT_FLOAT_EQ(spawner->transform().localScale().x, scale) << c.symbol;
    }
}

TEST_F(Spawners, ASpawnerTearDownReturnsItsPropsAndAnInactiveOneDrawsNothing) {
    Street street(engine, 1, "Level", "T/Start");
    engine::GameObject* object = nullptr;
    RandomProp* spawner = InSection<RandomProp>(object);
    spawner->axiom = "Spot";
    auto* section = object->GetComponent<WorldSection>();
    ASSERT_EQ(spawner->section(), section) << "registered on enable";
    section->Generate(3);
    ASSERT_EQ(spawner->transform().childCount(), 1u);
    engine::GameObject* prop = &spawner->transform().GetChild(0)->gameObject();
    section->TearDown();
    EXPECT_EQ(spawner->transform().childCount(), 0u);
    EXPECT_EQ(spawner->section(), nullptr);
    // Getting the very same object back shows that the tear-down released the prop and did not
    // destroy it.
    EXPECT_EQ(street.builder->GetProp("P"), prop) << "released to the props pool";

    spawner->gameObject().SetActive(false);
    // The tear-down cleared the spawner's section, so it is switched on once to register before it
    // is switched off for the check.
    spawner->gameObject().SetActive(true);  // registers again
    spawner->gameObject().SetActive(false);
    SeededRandom g(5), twin(5);
    // Calling Generate directly tests the spawner's own handling of being inactive, without going
    // through the section.
    spawner->Generate(g);
    EXPECT_EQ(spawner->transform().childCount(), 0u);
    EXPECT_EQ(g.Next(), twin.Next()) << "an inactive spawner takes no draw";
}

// Asks for exactly five props per row and maps the placed props back to grid cells to check bounds
// and spacing.
TEST_F(Spawners, AFieldFillsTenRowsOfNineTilesKeepingPropsApart) {
    Street street(engine, 1, "Level", "T/Start");
    engine::GameObject* object = nullptr;
    RandomPropField* field = InSection<RandomPropField>(object);
    field->gameObject().SetActive(false);
    field->axiom = "Field";
    field->min = 5;
    field->max = 5;
    auto* section = object->GetComponent<WorldSection>();
    // The field took its section when it was created; it registers on enable.
    field->gameObject().SetActive(true);
    ASSERT_TRUE(field->attached());
    section->Generate(11);

    std::map<int, std::set<int>> rows;  // row -> tiles
    for (const auto& prop : field->props()) {
        // Rows are 2 m apart and start 1 m past the section origin. A prop at x -6, z 5 becomes
        // tile -3 in row 2.
        const glm::vec3 p = prop->transform().position() - glm::vec3(0, 0, 1);
        const int tile = static_cast<int>(std::lround(p.x / 2)), row = static_cast<int>(std::lround(p.z / 2));
        EXPECT_GE(tile, -3);
        EXPECT_LE(tile, 5);
        // The insert fails if two props share a cell.
        EXPECT_TRUE(rows[row].insert(tile).second);
    }
    // Up to one row per 2 m step of the section; a full row can leave the next one no tile.
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.begin()->first, 0);
    EXPECT_LE(rows.rbegin()->first, 9);
    // The last row may be empty when the one before it blocks its tiles, so ending at row 8 is
    // accepted.
    EXPECT_GE(rows.rbegin()->first, 8);
    bool fewer = false;
    for (auto& [row, tiles] : rows) {
        EXPECT_LE(tiles.size(), 5u);
        // Five props without neighbours fit in nine tiles only at -3, -1, 1, 3 and 5; other picks
        // run out early, so some row should fall short.
        fewer |= tiles.size() < 5;
        for (int t : tiles) {
            EXPECT_FALSE(tiles.count(t + 1)) << "neighbours in row " << row;
            if (rows.count(row + 1)) {
                EXPECT_FALSE(rows[row + 1].count(t)) << "same column in the next row";
            }
        }
    }
    EXPECT_TRUE(fewer) << "a count of 5 can run out of free tiles";
    for (const auto& prop : field->props()) EXPECT_FLOAT_EQ(prop->transform().localEulerAngles().x, 0.0f);

    section->TearDown();
    EXPECT_TRUE(field->props().empty());
    EXPECT_FALSE(field->attached());
}

// A single spawner takes a random quarter turn for '+', whereas a field leaves such props
// unrotated.
TEST_F(Spawners, AFieldTurnsItsPlusPropsNotAtAll) {
    Street street(engine, 1, "Level", "T/Start");
    engine::GameObject* object = nullptr;
    RandomPropField* field = InSection<RandomPropField>(object);
    field->axiom = "FieldPlus";
    field->min = 2;
    field->max = 3;
    // Registered at creation, before the axiom was set: the field reads it at generation.
    object->GetComponent<WorldSection>()->Generate(4);
    ASSERT_FALSE(field->props().empty());
    for (const auto& prop : field->props()) EXPECT_EQ(prop->transform().localEulerAngles(), glm::vec3(0.0f));
}

// Two sections stand end to end, and the first row of the one ahead must respect the last row of
// the one behind. Twenty seeds are tried because a single layout could pass by chance.
TEST_F(Spawners, AFieldsFirstRowAvoidsTheColumnsOfThePreviousSectionsField) {
    Street street(engine, 1, "Level", "T/Start");
    engine::GameObject* objects[2] = {};
    RandomPropField* fields[2] = {};
    for (int i = 0; i < 2; ++i) {
        fields[i] = InSection<RandomPropField>(objects[i]);
        fields[i]->axiom = "Field";
        fields[i]->min = fields[i]->max = 2;
        objects[i]->transform().SetPosition({0.0f, 0.0f, 20.0f * static_cast<float>(i)});
    }
    auto* behind = objects[0]->GetComponent<WorldSection>();
    auto* ahead = objects[1]->GetComponent<WorldSection>();
    // No builder places these sections, so the link to the previous one is set by hand.
    ahead->previous = behind;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        behind->Generate(seed);
        // The section ahead is generated second because its first row depends on props already
        // placed behind it. Its different seed keeps it from repeating the same draws.
        ahead->Generate(seed * 7);
        std::set<int> blocked, first;
        // The last row behind lies at z 19. A prop there in column 2 blocks columns 1, 2 and 3
        // ahead.
        for (const auto& prop : fields[0]->props())
            if (prop->transform().position().z >= 19.0f) {  // within 2 m behind the next origin (z 21)
                const int r = static_cast<int>(std::lround(prop->transform().position().x / 2));
                blocked.insert({r - 1, r, r + 1});
            }
        // Without blocked columns the check below would pass without testing anything.
        ASSERT_FALSE(blocked.empty());
        for (const auto& prop : fields[1]->props()) {
            // The first row ahead is at z 21 and the second at z 23, so 22 separates them.
            if (prop->transform().position().z >= 22.0f) continue;  // first row only
            EXPECT_FALSE(blocked.count(static_cast<int>(std::lround(prop->transform().position().x / 2))))
                << "seed " << seed;
        }
        behind->TearDown();
        ahead->TearDown();
        // Tear-down detaches the fields; switching them off and on registers them again for the
        // next seed.
        fields[0]->gameObject().SetActive(false);
        fields[0]->gameObject().SetActive(true);
        fields[1]->gameObject().SetActive(false);
        fields[1]->gameObject().SetActive(true);
    }
}

TEST_F(Spawners, RulePropsStayWithThePooledSectionUntilTheThemeChanges) {
    // Declared outside the block so that it outlives the first street and can later show whether
    // the prop was destroyed.
    engine::Ref<engine::GameObject> prop;
    {
        Street street(engine, 1, "Level", "T/Start");
        engine::GameObject* section = street.builder->sectionsPool()->GetObject("R");
        ASSERT_NE(section, nullptr);
        auto* rule = section->transform().Find("Tree")->gameObject().GetComponent<RuleProp>();
        prop = rule->prop();
        ASSERT_NE(prop, nullptr) << "made when the pooled instance was created";
        EXPECT_EQ(prop->name(), "P");
        EXPECT_EQ(prop->transform().parent(), &rule->transform());
        EXPECT_EQ(section->transform().Find("Empty")->gameObject().GetComponent<RuleProp>()->prop(), nullptr)
            << "an axiom that yields nothing leaves the rule prop empty";
        (void)street.builder->sectionsPool()->ReleaseObject(*section);
        // The first street's builder and start section are removed so the second street can make
        // its own; the frame step lets the destruction take effect.
        engine::Destroy(&street.builder->gameObject());
        engine::Destroy(engine::GameObject::Find("StartSection"));
        StepFrames(1);
    }
    // The next level keeps the pool; a different theme re-dresses the pooled sections.
    ThemeInfo::SetTheme(2);
    // The theme has to change before this street is built, since that is when the pooled sections
    // are dressed again.
    Street street(engine, 1, "Level", "T/Start");
    StepFrames(1);  // the replaced prop goes at the end of the frame
    engine::GameObject* section = street.builder->sectionsPool()->GetObject("R");
    auto* rule = section->transform().Find("Tree")->gameObject().GetComponent<RuleProp>();
    ASSERT_NE(rule->prop(), nullptr);
    EXPECT_FALSE(prop) << "the old theme's prop was replaced";
    EXPECT_EQ(WorldBuilder::sectionsPoolTheme, 2);
    (void)street.builder->sectionsPool()->ReleaseObject(*section);

    // The pool was last dressed for theme 2, so 3 forces a mismatch with the current theme. The
    // tear-down then removes the prop but keeps the section, whose `rule` is still read below.
    WorldBuilder::sectionsPoolTheme = 3;  // as if built for another theme
    WorldBuilder::ThemeTearDown();
    EXPECT_EQ(rule->prop(), nullptr);
    EXPECT_EQ(WorldBuilder::sectionsPoolTheme, -1);
    // Restores the static theme so later tests do not inherit theme 2.
    ThemeInfo::SetTheme(0);
}

}  // namespace
