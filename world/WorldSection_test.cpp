// The builder's distances, reversed sections, the sections' callback queues and the section mode
// props, over a small street written by each test.

#include "world/SectionModeProp.h"
#include "world/StreetTestSupport.h"

#include "core/ObjectPool.h"
#include "replay/WorldBuilderRecordingInfo.h"

#include "engine/resources/ResourcesTestSupport.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using street_test::Street;

// Writes a tiny set of rules and templates to the test's resources, with section lengths chosen so
// that every expected position can be worked out by hand. The start section ends at z = 10, so a
// street of n "S" sections ends at 10 + 20n.
class SmallStreet : public engine::testing::ResourcesTest {
protected:
    // Each block is a rule's name followed by what it expands to. "Level", "Short" and "Turned"
    // end in themselves, so they never run out of sections. The last two rules are not reached
    // from those three; they are there to make "a" and "b" known mode names.
    static constexpr const char* RULES =
        "Level\nS Level\n\nShort\nOne Short\n\nTurned\n-B Turned\n\nA [a]\nS\n\nB2 [b]\nS\n";
    SmallStreet() {
        // The current theme is static and would otherwise carry over from whichever test ran
        // before.
        ThemeInfo::SetCurrent(nullptr, 0);
        Write("ResourceRoot.txt", "T");
        Write("T/rules.txt", RULES);
        Write("T/prop_rules.txt", "Spot\nP\n");
        Write("T/Sections/S.prefab.json", Section(20));
        // So short that the limit on the number of sections is reached long before the distance
        // ahead is filled.
        Write("T/Sections/One.prefab.json", Section(1));
        // The end marker is also 1 m off to the side, so a section that is turned about the wrong
        // point, or not turned at all, ends up at visibly different coordinates.
        Write("T/Sections/B.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint"}, {"name": "EndPoint", "position": [1, 0, 20]}]})");
        Write("T/Props/P.prefab.json", "{}");
        Write("T/Start.prefab.json", R"({"components": [{"type": "SkaterWorldSection"}], "children": [
            {"name": "StartPoint", "position": [0, 0, -10]}, {"name": "EndPoint", "position": [0, 0, 10]}]})");
    }
    static std::string Section(int length) {
        return R"({"components": [{"type": "SkaterWorldSection"}], "children": [{"name": "StartPoint"},
                  {"name": "EndPoint", "position": [0, 0, )" +
               std::to_string(length) + "]}]}";
    }
    // Goes through `GetEndPoint`, so for a reversed section this is the z of its start marker.
    static float EndZ(WorldSection* s) { return s->GetEndPoint()->position().z; }
};

TEST_F(SmallStreet, StartBuildFillsTheStreetAheadUpToFortySections) {
    {
        Street street(engine, 1, "Level", "T/Start");
        street.builder->StartBuild(street.target);
        // Six sections would end at 130, less than 140 m ahead of the target at 0; the seventh
        // brings the end to 10 + 7 * 20 = 150.
        EXPECT_EQ(street.ActiveSections(), 7);
        EXPECT_FLOAT_EQ(EndZ(street.builder->GetLastSection()), 150.0f);
        EXPECT_FLOAT_EQ(EndZ(street.builder->GetFirstSection()), 30.0f) << "the start section is not in the chain";
        street.builder->CleanUpScene();
        // The first street is taken down completely, its start section included, before another is
        // built in the same engine; otherwise two objects named "StartSection" would exist
        // together.
        engine::Destroy(&street.builder->gameObject());
        engine::Destroy(engine::GameObject::Find("StartSection"));
        StepFrames(1);
    }
    Street street(engine, 1, "Short", "T/Start");
    street.builder->StartBuild(street.target);
    // Forty sections of 1 m reach only 10 + 40 = 50, far short of 140, so here the count stops the
    // building and not the distance.
    EXPECT_EQ(street.ActiveSections(), 40);
    EXPECT_FLOAT_EQ(EndZ(street.builder->GetLastSection()), 50.0f);
}

TEST_F(SmallStreet, AddsAheadBelow140WholeMetresAndRecyclesPast120Behind) {
    Street street(engine, 1, "Level", "T/Start");
    street.builder->StartBuild(street.target);
    street.MoveTo(10.0f);  // 140 m ahead: enough
    EXPECT_EQ(street.ActiveSections(), 7);
    street.MoveTo(10.1f);  // 139.9 m counts as 139
    EXPECT_EQ(street.ActiveSections(), 8);

    // The street ended at 170, leaving 20 m ahead. A single section takes it to 190, still too
    // short, but the rest has to wait for later frames.
    street.MoveTo(150.0f);  // one section per frame, however far the target jumped
    EXPECT_EQ(street.ActiveSections(), 9);
    WorldSection* first = street.builder->GetFirstSection();
    EXPECT_FLOAT_EQ(EndZ(first), 30.0f) << "exactly 120 m behind stays";
    // The first section's end at 30 is now 120.5 m behind, which is already past the limit. The
    // same move adds a section ahead as well, so the check looks at the new first section and not
    // at the count.
    street.MoveTo(150.5f);
    EXPECT_FLOAT_EQ(EndZ(street.builder->GetFirstSection()), 50.0f);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(first->transform().parent(), &WorldBuilder::sectionsPool()->transform()) << "back in the pool";
    // Both ends of the broken link are checked: a recycled section must not lead into the street,
    // nor the new first one back into the pool.
    EXPECT_EQ(first->next.get(), nullptr);
    EXPECT_EQ(street.builder->GetFirstSection()->previous.get(), nullptr);
    EXPECT_EQ(first->rng(), nullptr) << "torn down";
}

TEST_F(SmallStreet, AReversedSectionEndsOnTheStreetAndContinuesFromItsStart) {
    Street street(engine, 1, "Turned", "T/Start");
    street.builder->StartBuild(street.target);
    WorldSection* b = street.builder->GetFirstSection();
    ASSERT_TRUE(b->reversed);
    EXPECT_EQ(b->gameObject().name(), "B");
    // Turning B by 180 degrees takes its end marker from (1, 0, 20) to (-1, 0, -20) relative to
    // its root. For that marker to meet the street's end at (0, 0, 10) the root must stand at (1,
    // 0, 30), which is also where the start marker lies.
    EXPECT_NEAR(glm::distance(b->endPoint->position(), glm::vec3(0, 0, 10)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(b->startPoint->position(), glm::vec3(1, 0, 30)), 0.0f, 1e-4f);
    EXPECT_EQ(b->GetEndPoint(), b->startPoint.get());
    EXPECT_NEAR(glm::distance(b->next->GetStartPoint()->position(), glm::vec3(1, 0, 30)), 0.0f, 1e-4f);
}

TEST_F(SmallStreet, TheSameSeedPlacesTheSameSectionsWithTheSameSeeds) {
    std::vector<int32_t> seeds;
    auto run = [&] {
        Street street(engine, 99, "Level", "T/Start");
        street.builder->StartBuild(street.target);
        // Drawing from a section's generator advances it, so each section is asked exactly once
        // per run.
        street.builder->ForEachActiveSection([&](WorldSection& s) { seeds.push_back(s.rng()->Next()); });
        street.builder->CleanUpScene();
        engine::Destroy(&street.builder->gameObject());
        engine::Destroy(engine::GameObject::Find("StartSection"));
        StepFrames(1);
    };
    run();
    // `run` appends to the captured vector, so the first result is copied aside and the vector
    // emptied before the second run.
    const auto first = seeds;
    seeds.clear();
    run();
    EXPECT_EQ(seeds, first);
    // The run's order of draws: the axiom, the start section's seed, then per section the
    // sequence's draws and the section's seed. The first "S" came with the axiom's expansion.
    SeededRandom rng(99);
    (void)rng.NextDouble();  // axiom
    (void)rng.Next();        // start section
    // The third draw of the run's generator is the first section's seed. Nothing in these
    // templates draws from the section's generator while it is generated, so the number recorded
    // above is the first one that seed yields.
    EXPECT_EQ(SeededRandom(rng.Next()).Next(), first[0]);
}

// One generator serves all four callbacks, so the numbers logged prove the order as much as the
// tags do. "late" is registered while "A" runs and therefore comes after "B"; "after" is
// registered once generation is over and runs at once, taking the fourth number.
TEST_F(SmallStreet, CallbacksRunInRegistrationOrderWithTheSectionsGenerator) {
    Street street(engine, 1, "Level", "T/Start");
    engine::GameObject* object = engine::Instantiate(*engine::Resources::LoadTemplate("T/Sections/S"));
    auto* section = object->GetComponent<WorldSection>();
    std::vector<std::string> log;
    // Registers another callback from inside the draining loop; it has to run in the same
    // tear-down, behind "down B".
    section->OnTearDown([&] {
        log.push_back("down A");
        section->OnTearDown([&] { log.push_back("down late"); });
    });
    section->OnTearDown([&] { log.push_back("down B"); });
    section->OnGenerate([&](SeededRandom& g) {
        log.push_back("A " + std::to_string(g.Next(1000)));
        section->OnGenerate([&](SeededRandom& g2) { log.push_back("late " + std::to_string(g2.Next(1000))); });
    });
    section->OnGenerate([&](SeededRandom& g) { log.push_back("B " + std::to_string(g.Next(1000))); });
    section->Generate(42);
    section->OnGenerate([&](SeededRandom& g) { log.push_back("after " + std::to_string(g.Next(1000))); });

    SeededRandom expected(42);
    std::vector<std::string> want;
    for (const char* tag : {"A ", "B ", "late ", "after "}) want.push_back(tag + std::to_string(expected.Next(1000)));
    EXPECT_EQ(log, want);

    log.clear();
    section->TearDown();
    EXPECT_EQ(log, (std::vector<std::string>{"down A", "down B", "down late"}));
    EXPECT_EQ(section->rng(), nullptr);
    log.clear();
    // Callbacks serve one placement only. A component that wants to take part in the next one has
    // to register again.
    section->Generate(42);
    EXPECT_TRUE(log.empty()) << "the queues were emptied";
}

TEST_F(SmallStreet, ModePropsHideByTheSectionsModeAndShowAgainAtTearDown) {
    Street street(engine, 1, "Level", "T/Start");
    const GenerationRules& rules = *WorldBuilder::GetRules();
    const std::string a = "a", b = "b";
    // The bits are asked from the rules rather than written as numbers, since the rules decide
    // which bit a mode name gets.
    const int32_t bitA = rules.GetModeFlags(std::span(&a, 1)).requirements;
    const int32_t bitB = rules.GetModeFlags(std::span(&b, 1)).requirements;
    ASSERT_NE(bitA, 0);
    ASSERT_NE(bitB, 0);
    struct Case {
        const char* requirements;
        int32_t mode;
        bool shown;
    };
    // "a !b" needs the bit of a set and the bit of b clear, so of the four combinations only
    // `bitA` alone shows the prop. "zzz" is no mode of these rules and sets no condition, plain or
    // negated; the double space checks that the split tolerates extra blanks.
    const Case cases[] = {
        {"a !b", bitB, false}, {"a !b", bitA, true},  {"a !b", 0, false},     {"a !b", bitA | bitB, false},
        {"", bitA, true},      {"zzz", 0, true},      {"!zzz  a", bitA, true},
    };
    for (const Case& c : cases) {
        engine::GameObject* object = engine::Instantiate(*engine::Resources::LoadTemplate("T/Sections/S"));
        auto* section = object->GetComponent<WorldSection>();
        engine::GameObject* child = engine::GameObject::Create("Mode", &object->transform());
        // Kept inactive while the component is added, so that its creation step waits until
        // `modeRequirements` has been filled in.
        child->SetActive(false);
        child->AddComponent<SectionModeProp>()->modeRequirements = c.requirements;
        child->SetActive(true);  // created (flags from the requirements), then registered
        // Must precede `Generate`: the prop registered earlier, but it compares its requirements
        // with the mode only when its callback runs.
        section->modeFlags = c.mode;
        section->Generate(1);
        EXPECT_EQ(child->activeSelf(), c.shown) << c.requirements << " with mode " << c.mode;
        section->TearDown();
        EXPECT_TRUE(child->activeSelf()) << "shown again at tear-down";
    }
}

TEST_F(SmallStreet, TheSectionsPoolOutlivesTheLevelAndServesTheNextOne) {
    // Both levels get the same seed and axiom, which is what makes their two lists of sections
    // comparable.
    WorldBuilder::GetRNGSeed = [] {
        WorldBuilder::rngSeed = 5;
        WorldBuilder::axiom = "Level";
    };
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.Register(1, "Level", [](engine::Scene&) {
        engine::Instantiate(*engine::Resources::LoadTemplate("T/Start"))->SetName("StartSection");
        engine::GameObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
        engine::GameObject::Create("Target");
    });
    std::vector<std::string> placed[2];
    engine::GameObject* pool = nullptr;
    for (auto& names : placed) {
        scenes.LoadScene(1);
        StepFrames(1);  // Start
        ASSERT_NE(WorldBuilder::instance, nullptr);
        // Remembered from the first level and compared in the second, so a pool rebuilt with the
        // new scene would fail here.
        if (!pool) pool = &WorldBuilder::sectionsPool()->gameObject();
        EXPECT_EQ(&WorldBuilder::sectionsPool()->gameObject(), pool) << "the same pool";
        WorldBuilder::instance->StartBuild(&engine::GameObject::Find("Target")->transform());
        WorldBuilder::instance->ForEachActiveSection([&](WorldSection& s) {
            names.push_back(s.gameObject().name() + street_test::Place(s.transform().position()));
        });
    }
    EXPECT_EQ(placed[0], placed[1]);
    // No street is started this time, so any section still active in the pool would be one left
    // behind by the second level.
    scenes.LoadScene(1);  // the last builder cleans up as its scene goes
    for (size_t i = 0; i < pool->transform().childCount(); ++i)
        EXPECT_FALSE(pool->transform().GetChild(i)->gameObject().activeSelf());
    // The hook is static and would go on feeding this seed to later tests.
    WorldBuilder::GetRNGSeed = nullptr;
}

TEST_F(SmallStreet, ARecordedRulesHashPicksTheOldRuleTextWhenTheCacheHoldsIt) {
    // Begins with "One" where the current rules begin with "S", so the first symbol produced tells
    // which text was loaded.
    const std::string old = "Level\nOne Level\n";
    Write("T/Rules/rules_v1.txt", old);
    struct Case {
        std::string hash;
        const char* firstSection;
        bool oldText;
    };
    const Case cases[] = {
        {GenerationRules::GetHashFromText(old), "One", true},
        {"0123456789abcdef0123456789abcdef", "S", false},  // neither current nor cached
        {"", "S", false},
    };
    for (const Case& c : cases) {
        WorldBuilder::rulesHash = c.hash;
        WorldBuilder::LoadRules();
        // When the recorded hash matches no text, loading falls back to the current rules, and the
        // hash reported is theirs and not the one asked for.
        const std::string want = c.oldText ? c.hash : GenerationRules::GetHashFromText(RULES);
        EXPECT_EQ(WorldBuilder::GetRules()->Hash(), want) << c.hash;
        SeededRandom rng(1);
        SequenceProducer sequence(*WorldBuilder::GetRules(), "Level", rng, 0);
        EXPECT_EQ(sequence.GetNextSymbol().value_or(""), c.firstSection) << c.hash;
        EXPECT_EQ(WorldBuilderRecordingInfo::GetHashValid("T/rules", c.hash), c.oldText)
            << "a replay can be watched when its rules are current or cached";
    }
    EXPECT_TRUE(WorldBuilderRecordingInfo::GetHashValid("T/rules", GenerationRules::GetHashFromText(RULES)));
    // Static as well: a hash left here would choose the rules of the next test.
    WorldBuilder::rulesHash.clear();
}

}  // namespace
