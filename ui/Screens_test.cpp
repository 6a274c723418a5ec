/*
 * Drives tween screens and dialogs through showing and closing. The popups here have no animator,
 * so they close within the call and their answers can be checked at once, while the tween screen
 * needs stepped frames. Objects are switched off before their components are added and wired, then
 * shown by the code under test.
 */
#include <gtest/gtest.h>

#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/TestSupport.h"
#include "ui/Gamepad.h"
#include "ui/PopupDialog.h"
#include "ui/TweenManager.h"
#include "ui/TweenScale.h"
#include "ui/TweenSet.h"
#include "ui/UITweenScreen.h"
#include "ui/YesNoDialog.h"

namespace {

class ScreensTest : public engine::testing::EngineTest {
protected:
    // Walks the path one name at a time, reusing a child that exists and creating one that does
    // not, so paths with a common start share their parents. The root's own name is not part of
    // the path, and an empty path returns null.
    engine::GameObject* Child(const std::string& path, engine::GameObject* root) {
        engine::Transform* parent = &root->transform();
        std::string rest = path;
        engine::GameObject* object = nullptr;
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string name = rest.substr(0, slash);
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            engine::Transform* found = parent->Find(name);
            object = found ? &found->gameObject() : engine::GameObject::Create(name, parent);
            parent = &object->transform();
        }
        return object;
    }
};

TEST_F(ScreensTest, ATweenScreenHidesWhenItsAnimationEnds) {
    auto* object = engine::GameObject::Create("Pause");
    object->SetActive(false);
    auto* scale = object->AddComponent<TweenScale>();
    scale->duration = 0.5f;
    auto* set = object->AddComponent<TweenSet>();
    // The set is given the object that carries the TweenScale, not the tween itself.
    set->tweens.emplace_back(object);
    auto* screen = object->AddComponent<UITweenScreen>();
    screen->showTween = set;
    screen->Show();
    StepFrames(40);
    EXPECT_TRUE(screen->isShowing());
    bool hidden = false;
    screen->Hide([&] { hidden = true; });
    // The frame counts straddle the tween's half second: for a hide of full length, 10 frames must
    // fall short of it and 40 in total must reach it, which holds for frame steps from 0.0125 to
    // just under 0.05 seconds.
    StepFrames(10);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(screen->isShowing());
    StepFrames(30);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(screen->isShowing());
}

TEST_F(ScreensTest, AYesNoDialogAnswersNoWhenDismissedAndHidesEmptyAnswers) {
    auto* root = engine::GameObject::Create("Dialog");
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupDialog>();
    for (const char* path : {"Dialog/Text", "Dialog/Options/Confirm/Text", "Dialog/Options/Dismiss/Text"})
        Child(path, root)->AddComponent<engine::Text>();
    YesNoDialog dialog(root->transform());
    std::vector<std::string> answers;
    // Empty labels hide both buttons, which leaves dismissal as the only way out; its result of 0
    // must count as "no".
    dialog.Activate("Revive?", "", "", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); });
    EXPECT_TRUE(dialog.activeSelf());
    EXPECT_FALSE(dialog.yesObj->activeSelf());
    EXPECT_FALSE(dialog.noObj->activeSelf());
    EXPECT_EQ(dialog.offerText->text(), "Revive?");
    popup->Dismiss();
    EXPECT_FALSE(dialog.activeSelf());
    dialog.Activate("Again?", "Yes", "No", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); });
    EXPECT_TRUE(dialog.yesObj->activeSelf());
    popup->DismissWithResult(1);
    // Exactly two answers also show that the first pair of callbacks was dropped after its close
    // and did not run again with the second.
    EXPECT_EQ(answers, (std::vector<std::string>{"no", "yes"}));
}

TEST_F(ScreensTest, ShowingAnOpenDialogPushesItsFirstButtonOnce) {
    engine::GameObject::Create("Global")->AddComponent<Gamepad>();
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Selectable>();
    // An earlier first button is needed so that the pop at the end has something to uncover.
    Gamepad::SetFirstButtonForNavigation(other);
    auto* root = engine::GameObject::Create("Dialog");
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupDialog>();
    popup->firstSelected = Child("Ok", root)->AddComponent<engine::Selectable>();
    int closed = 0;
    popup->Show([&](int) { ++closed; });
    // The second call adds a callback but must not push again; two pushes against one pop would
    // leave the dialog's button in front after closing.
    popup->Show([&](int) { ++closed; });
    EXPECT_EQ(Gamepad::GetFirstButtonForNavigation(), popup->firstSelected.get());
    popup->DismissWithResult(2);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(popup->result, 2);
    EXPECT_EQ(Gamepad::GetFirstButtonForNavigation(), other) << "one pop restores the earlier first button";
}

} // namespace
