// The front end's theme picker over a small set of themes: which themes it lists, the toggle of
// its list and what a pick does.

#include "engine/canvas/Button.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "world/SkaterThemeInfo.h"
#include "world/ThemeButton.h"
#include "world/ThemeInfoSet.h"
#include "world/ThemeSelector.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Puts four in-memory themes in place of the loaded set, with id 1 current and id 3 inactive, so
// the picker should offer 0 and 2. Scene reloads are counted instead of run. The destructor clears
// the hook, the set, the theme and the preferences, because they are static and would carry over
// into the next test.
class ThemePicker : public engine::testing::EngineTest {
protected:
    ThemePicker() {
        engine::Prefs::DeleteAll();
        auto set = std::make_shared<ThemeInfoSet>();
        for (const char* name : {"Fog", "Sun", "Night", "Snow"}) {
            auto theme = std::make_shared<SkaterThemeInfo>();
            theme->themeUIname = name;
            set->data.push_back(theme);
        }
        set->data[3]->active = false;
        ThemeInfoSet::SetInstance(set);
        // SetTheme looks the id up in the set, so the set has to be installed first.
        ThemeInfo::SetTheme(1);
        ThemeButton::reloadScene = [this] { ++reloads; };
    }
    ~ThemePicker() override {
        // The hook captures this fixture and must not outlive it.
        ThemeButton::reloadScene = {};
        ThemeInfoSet::SetInstance(nullptr);
        // With a null theme the next current() picks again instead of keeping one from this set.
        ThemeInfo::SetCurrent(nullptr, 0);
        engine::Prefs::DeleteAll();
    }
    static engine::GameObject* Rect(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create(name, parent ? &parent->transform() : nullptr);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // The picker as authored: "Current" (button) with "Info/Name" and "Info/Icon", and a "List"
    // holding the template button "Info".
    ThemeSelector* MakePicker() {
        engine::GameObject* root = Rect("ThemeSelector", nullptr);
        // The root stays inactive while the children are added: ThemeSelector::Awake looks them up
        // by path, so it must not run before they exist.
        root->SetActive(false);
        engine::GameObject* current = Rect("Current", root);
        current->AddComponent<engine::UIImage>();
        current->AddComponent<engine::Button>();
        engine::GameObject* info = Rect("Info", current);
        Rect("Name", info)->AddComponent<engine::Text>();
        Rect("Icon", info)->AddComponent<engine::UIImage>();
        list = Rect("List", root);
        // ThemeSelector::Start finds the template by this name under the list, so the name is part
        // of the contract.
        engine::GameObject* tpl = Rect("Info", list);
        tpl->AddComponent<engine::UIImage>();
        tpl->AddComponent<engine::Button>();
        tpl->AddComponent<ThemeButton>();
        Rect("Selected", tpl)->AddComponent<engine::UIImage>();
        Rect("Name", tpl)->AddComponent<engine::Text>();
        Rect("Icon", tpl)->AddComponent<engine::UIImage>();
        auto* selector = root->AddComponent<ThemeSelector>();
        root->SetActive(true);
        // One frame lets Start run, which shows the current theme and fills the list.
        StepFrames(1);
        return selector;
    }
    std::vector<ThemeButton*> Buttons() const {
        std::vector<ThemeButton*> out;
        for (size_t i = 0; i < list->transform().childCount(); ++i) {
            auto* b = list->transform().GetChild(i)->gameObject().GetComponent<ThemeButton>();
            // A template that no theme took keeps id -1 and is left out, so the result holds only
            // loaded buttons.
            if (b && b->themeIndex >= 0)
                out.push_back(b);
        }
        return out;
    }
    engine::GameObject* list = nullptr;
    int reloads = 0;
};

TEST_F(ThemePicker, ListsTheOtherActiveThemesAndShowsTheCurrentOne) {
    ThemeSelector* selector = MakePicker();
    EXPECT_EQ(selector->currentName->text(), "Sun");
    // A set, so that the comparison does not depend on the order of the children.
    std::set<int> listed;
    for (ThemeButton* b : Buttons()) {
        listed.insert(b->themeIndex);
        EXPECT_EQ(b->transform().Find("Name")->gameObject().GetComponent<engine::Text>()->text(),
                  ThemeInfoSet::instance()->data[static_cast<size_t>(b->themeIndex)]->themeUIname);
    }
    EXPECT_EQ(listed, (std::set<int>{0, 2})) << "not the current theme, not an inactive one";
    EXPECT_EQ(list->transform().Find("Info")->gameObject().GetComponent<ThemeButton>()->themeIndex, 0)
        << "theme 0 takes the template itself";

    // Compared with the state found here rather than a fixed one, so the test holds whether the
    // list starts open or closed.
    const bool shown = list->activeSelf();
    selector->currentButton->onClick.Invoke();
    EXPECT_NE(list->activeSelf(), shown);
    selector->currentButton->onClick.Invoke();
    EXPECT_EQ(list->activeSelf(), shown);
}

TEST_F(ThemePicker, PickingAnotherThemeStoresItSwitchesAndReloads) {
    MakePicker();
    ThemeButton* night = nullptr;
    for (ThemeButton* b : Buttons())
        if (b->themeIndex == 2)
            night = b;
    ASSERT_NE(night, nullptr);
    // Clicks through the listener that Load added, so the hook-up is tested along with Pick. No
    // frame is stepped before the count is read, so the reload must have run inside the click.
    night->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(engine::Prefs::GetInt("ThemeIndex", -1), 2);
    EXPECT_EQ(ThemeInfo::currentIndex, 2);
    EXPECT_EQ(ThemeInfo::current()->themeUIname, "Night");
    EXPECT_EQ(reloads, 1);

    night->Pick(); // now the current theme: nothing happens
    EXPECT_EQ(reloads, 1);
}

} // namespace
