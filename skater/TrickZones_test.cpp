// The street's trick pieces from their shipped templates: trick zones, assist zones, hint signs
// and rails.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/animation/Spline.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Resources.h"
#include "skater/GrindRail.h"
#include "skater/TrickTestSupport.h"
#include "skater/TrickHint.h"

namespace {

using skatertest::TestSkater;

class ZoneWorld : public skatertest::TrickTestWorld {
protected:
    void MakeSkater() {
        s = std::make_unique<TestSkater>(tuning);
        tricks = s->root->GetComponent<TrickController>();
    }

    static engine::GameObject* Place(const char* path, glm::vec3 at) {
        engine::GameObject* tpl = engine::Resources::LoadTemplate(path);
        EXPECT_NE(tpl, nullptr) << path;
        engine::GameObject* go = engine::Instantiate(*tpl);
        go->transform().SetPosition(at);
        return go;
    }

    float Z() const { return s->root->transform().position().z; }

    std::unique_ptr<TestSkater> s;
    TrickController* tricks = nullptr;
};

TEST_F(ZoneWorld, AHeldTrickZoneHoldsItsTrickWhileTheSkaterIsInsideAndAOneShotZoneFiresOnEntry) {
    MakeSkater();
    Place("Zorbi/Skater/Zones/ManualZone", {0, 0, 20});         // z 20 to 30
    Place("Zorbi/Skater/Zones/FlatlandDanceZone", {0, 0, 60});  // z 60 to 62
    s->Start();
    ASSERT_TRUE(Until([&] { return tricks->isPerforming(SkaterTrick::Manual); }));
    EXPECT_GT(Z(), 19.0f);
    EXPECT_TRUE(Until([&] { return Z() > 26.0f; }));
    EXPECT_TRUE(tricks->isPerforming(SkaterTrick::Manual));
    ASSERT_TRUE(Until([&] { return !tricks->isPerformingTrick(); }));
    EXPECT_LT(Z(), 34.0f);  // the blend out of the trick, after leaving at 30.35
    EXPECT_FALSE(tricks->isHoldingTrick());

    ASSERT_TRUE(Until([&] { return tricks->isPerforming(SkaterTrick::FlatlandDance); }));
    EXPECT_FALSE(tricks->isHoldingTrick());  // a one-shot request is used up when it starts
    EXPECT_EQ(tricks->trickChain().size(), 1u);  // the Manual's chain was paid meanwhile
}

TEST_F(ZoneWorld, OfTwoOverlappingAssistZonesTheFirstEnteredHoldsTheAssistUntilTheSkaterLeavesIt) {
    MakeSkater();
    engine::GameObject* first = Place("Zorbi/Skater/Zones/AssistZone", {0, 0, 20});    // z 20 to 35
    engine::GameObject* second = Place("Zorbi/Skater/Zones/AssistZone", {0, 0, 30});   // z 30 to 45
    SkateController& c = *s->controller;
    s->Start();
    ASSERT_TRUE(Until([&] { return c.directionAssist.has_value(); }));
    EXPECT_TRUE(c.isDirectionAssistContext(first));
    ASSERT_TRUE(Until([&] { return Z() > 32.0f; }));
    EXPECT_TRUE(c.isDirectionAssistContext(first));  // inside both
    ASSERT_TRUE(Until([&] { return !c.directionAssist.has_value(); }));
    EXPECT_GT(Z(), 34.0f);
    EXPECT_LT(Z(), 38.0f);  // cleared on leaving the first; the second does not take it mid-way
    Until([&] { return Z() > 42.0f; });
    EXPECT_FALSE(c.isDirectionAssistContext(second));
}

TEST_F(ZoneWorld, AHintSignFadesInWithinRangeAheadOfTheSkaterAndOutOnceItIsPassed) {
    tuning->trickHintColor = {1, 1, 0, 1};
    MakeSkater();
    engine::GameObject* sign = Place("Zorbi/Skater/Zones/TrickHint", {0, 0, 80});
    // A second sign made from the same mesh fades on its own.
    engine::GameObject* far = Place("Zorbi/Skater/Zones/TrickHint", {0, 0, 300});
    auto* hint = sign->GetComponent<TrickHint>();
    sign->SetActive(false);  // enabled again now that the skater exists
    sign->SetActive(true);
    far->SetActive(false);
    far->SetActive(true);
    const auto alpha = [](engine::GameObject* go) {
        return go->GetComponent<engine::MeshFilter>()->sharedMesh->colors32().front().a;
    };
    s->Start();
    ASSERT_TRUE(Until([&] { return Z() >= 19.5f; }));  // just out of the 60 m before the sign
    EXPECT_FALSE(hint->isShown);
    EXPECT_EQ(alpha(sign), 0);
    Until([&] { return Z() >= 20.5f; });
    EXPECT_TRUE(hint->isShown);
    Until([&] { return hint->time >= 0.5f; });
    EXPECT_NEAR(alpha(sign), 128, 3);
    EXPECT_EQ(alpha(far), 0);
    ASSERT_TRUE(Until([&] { return Z() > 80.5f; }));
    engine.Step(kFrame);
    EXPECT_FALSE(hint->isShown);
}

TEST_F(ZoneWorld, EveryShippedRailHasItsSplineAndKind) {
    using T = GrindRail::GrindType;
    for (auto [path, type] : {std::pair{"Zorbi/Skater/Rails/Rail", T::Rail}, std::pair{"Zorbi/Skater/Rails/LedgeLeft", T::LeftEdge},
                              std::pair{"Zorbi/Skater/Rails/LedgeRight", T::RightEdge}, std::pair{"Zorbi/Skater/Rails/Plank", T::Straight}}) {
        const GrindRail* rail = Place(path, {0, 0, 10})->GetComponent<GrindRail>();
        ASSERT_NE(rail, nullptr) << path;
        EXPECT_EQ(rail->type, type) << path;
        ASSERT_NE(rail->spline(), nullptr) << path;
        EXPECT_TRUE(rail->spline()->isInitialized()) << path;
        EXPECT_FALSE(rail->spline()->watchTransform) << path;
        EXPECT_GT(rail->spline()->length(), 5.0f) << path;
    }
}

}  // namespace
