// A trick spread over several animator states: the group keeps it going from state to state.

#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ResourcesTestSupport.h"
#include "skater/TrickController.h"

namespace {

/// Idle -Go-> GrabIn -Next-> GrabHold -Next-> Idle; the grab starts in GrabIn and both grab
/// states name each other as their group.
std::string GrabController(bool clearTrickOnExit) {
    // Doubled braces come out as single JSON braces; the one bare pair takes the flag, so only
    // GrabIn's exit setting differs between the two controllers. GrabHold lists just GrabIn, so
    // going on to Idle leaves its group.
    return fmt::format(R"({{
  "parameters": [{{"name": "Trick", "type": "int"}}, {{"name": "TrickTrigger", "type": "int"}},
                 {{"name": "Cancel", "type": "trigger"}}, {{"name": "Go", "type": "trigger"}},
                 {{"name": "Next", "type": "trigger"}}],
  "layers": [{{"name": "Base Layer", "defaultState": "Idle", "states": [
    {{"name": "Idle", "transitions": [{{"to": "GrabIn", "conditions": [{{"parameter": "Go"}}]}}]}},
    {{"name": "GrabIn", "behaviours": [{{"type": "TrickState", "trickId": 1, "setTrickOnEnter": true,
      "clearTrickTrigger": true, "groupNames": ["GrabHold"], "clearTrickOnExit": {}}}],
     "transitions": [{{"to": "GrabHold", "conditions": [{{"parameter": "Next"}}]}}]}},
    {{"name": "GrabHold", "behaviours": [{{"type": "TrickState", "trickId": 1, "groupNames": ["GrabIn"]}}],
     "transitions": [{{"to": "Idle", "conditions": [{{"parameter": "Next"}}]}}]}}
  ]}}]
}})",
                       clearTrickOnExit ? "true" : "false");
}

class TrickStateTest : public engine::testing::ResourcesTest {};

// Walks the same path twice, with the exit flag off and then on. Off, the trick lasts from GrabIn
// into GrabHold; on, it ends at the step between them. The last step must leave no trick in either
// run.
TEST_F(TrickStateTest, LeavingIntoAStateOfTheGroupGoesOnWithTheTrickUnlessTheStateClearsOnExit) {
    for (bool clearOnExit : {false, true}) {
        SCOPED_TRACE(clearOnExit);
        const std::string name = clearOnExit ? "GrabClears" : "GrabGoesOn";
        // A separate name for each pass keeps the two controllers apart as resources.
        Write(name + ".json", GrabController(clearOnExit));
        engine::GameObject* root = engine::GameObject::Create("Skater");
        auto* tricks = root->AddComponent<TrickController>();
        auto grab = std::make_shared<TrickData>();
        // Must be the trick that trickId 1 in the JSON stands for, or the start report would name
        // a trick this controller was not given.
        grab->id = SkaterTrick::IndieGrab;
        tricks->AddTrick(grab);
        // A child of the object with the trick controller, because TrickState searches upwards
        // from the animator.
        engine::GameObject* character = engine::GameObject::Create("Character", &root->transform());
        auto* animator = character->AddComponent<engine::Animator>();
        animator->SetController(engine::Resources::Load<engine::AnimatorController>(name));
        // Disabled, so that the explicit Update calls below advance it, one transition at a time.
        animator->SetEnabled(false);
        // Non-zero beforehand, so the later check for 0 proves that entering GrabIn reset it.
        animator->SetInteger("TrickTrigger", 1);

        animator->SetTrigger("Go");
        animator->Update(0.1f);
        ASSERT_TRUE(tricks->isPerforming(SkaterTrick::IndieGrab));
        EXPECT_EQ(animator->GetInteger("TrickTrigger"), 0);  // cleared on entering
        animator->SetTrigger("Next");
        animator->Update(0.1f);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("GrabHold"));
        EXPECT_EQ(tricks->isPerformingTrick(), !clearOnExit);
        animator->SetTrigger("Next");
        animator->Update(0.1f);
        EXPECT_FALSE(tricks->isPerformingTrick());  // out of the group: ended in any case
    }
}

}  // namespace
