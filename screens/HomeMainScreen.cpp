/*
 * Runs the home menu as one main view and a set of screens, each with camera viewpoints taken from
 * a rig in the scene. Awake finds the panels, tabs and viewpoints, and Start shows the view the
 * menu was asked to open at. Going to a screen swaps the active object, sets progression to zero
 * and picks a camera target. Update then moves the camera and the tab marker until progression
 * reaches 1, and runs the waiting completion callback.
 */
#include "screens/HomeMainScreen.h"

#include <algorithm>
#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "screens/ScreenChildren.h"

namespace {

// A viewpoint group: the rig's child and its active descendants, depth first.
void CollectViewpoints(engine::Transform* node, std::vector<engine::Ref<engine::Transform>>& out) {
    // The node comes before its descendants, so entry 0 is the screen's own viewpoint and the
    // sub-views follow. A node with active children A and B gives node, A, B.
    out.emplace_back(node);
    for (std::size_t i = 0; i < node->childCount(); ++i) {
        engine::Transform* child = node->GetChild(i);
        // An inactive child is left out with everything below it, which moves later viewpoints to
        // lower sub-view numbers.
        if (child->gameObject().activeInHierarchy()) CollectViewpoints(child, out);
    }
}

// Without a rig, or with too few children in it, the list is empty and Retarget leaves the camera
// without a target.
std::vector<engine::Ref<engine::Transform>> Viewpoints(const engine::Transform* rig, std::size_t index) {
    std::vector<engine::Ref<engine::Transform>> out;
    if (rig != nullptr && index < rig->childCount()) CollectViewpoints(rig->GetChild(index), out);
    return out;
}

void OnClick(const engine::Transform* node, std::function<void()> onClick) {
    if (auto* button = node->gameObject().GetComponent<engine::Button>()) button->onClick.AddListener(std::move(onClick));
}

// Linear interpolation of rotations along the shorter way, normalised.
glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
    // A quaternion and its negative are the same rotation. A negative dot product means the blend
    // would go the long way round, so one end is flipped: -0.9 becomes 0.9.
    if (glm::dot(from, to) < 0.0f) to = -to;
    // A weighted sum of two unit quaternions is generally shorter than 1 and must be scaled back
    // to be a rotation.
    return glm::normalize(from * (1.0f - t) + to * t);
}

} // namespace

void HomeMainScreen::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "sceneCameraXForm", sceneCameraXForm);
    engine::Field(v, "screenTransitionSpeed", screenTransitionSpeed);
}

void HomeMainScreen::Awake() {
    instance = this;
    canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    engine::GameObject* rigObject = engine::GameObject::Find(RIG_OBJECT);
    const engine::Transform* rig = rigObject != nullptr ? &rigObject->transform() : nullptr;
    engine::Transform* self = &transform();

    homeUI = ScreenChildren::Object(self, "HomeUI");
    if (engine::GameObject* select = ScreenChildren::Object(self, "HomeUI/ScreenSelect")) {
        // Buttons beyond the number of screens get no handler, and a shorter row is wired as far
        // as it goes.
        const std::size_t n = std::min<std::size_t>(SCREEN_COUNT, select->transform().childCount());
        for (std::size_t i = 0; i < n; ++i)
            OnClick(select->transform().GetChild(i), [this, i] { EnterScreens(static_cast<int>(i)); });
    }
    (void)ScreenChildren::OnClick(self, "HomeUI/Play", [this] { Exit(); });
    (void)ScreenChildren::OnClick(self, "HomeUI/Settings", [this] { GoToSettings(); });
    cameraScreenPositions[MAIN_VIEW] = Viewpoints(rig, MAIN_VIEW);

    screensUI = ScreenChildren::Object(self, "ScreensUI");
    // Read before the next line resets the request to 1; in the other order each menu would open
    // at screen 1.
    currentScreenIndex = openScreenIndex;
    openScreenIndex = 1;
    const engine::GameObject* list = ScreenChildren::Object(self, "ScreensUI/Screens");
    const engine::GameObject* tabBar = ScreenChildren::Object(self, "ScreensUI/Tabs");
    for (std::size_t i = 0; i < SCREEN_COUNT; ++i) {
        if (list != nullptr && i < list->transform().childCount()) {
            engine::GameObject& screen = list->transform().GetChild(i)->gameObject();
            // Once on and off again, so every screen has run its creation before it shows.
            screen.SetActive(true);
            screen.SetActive(false);
            screens[i] = &screen;
        }
        // Child 0 of the tab bar is not a screen's tab, so screen i uses child i + 1: screen 0 has
        // child 1 and screen 2 has child 3.
        if (tabBar != nullptr && i + 1 < tabBar->transform().childCount()) {
            engine::Transform* tab = tabBar->transform().GetChild(i + 1);
            tabs[i] = tab;
            OnClick(tab, [this, i] { GoToScreen(static_cast<int>(i)); });
        }
        cameraScreenPositions[i] = Viewpoints(rig, i);
    }
    if (tabBar != nullptr) currentTabIndicator = tabBar->transform().Find("ScreenIndicator");
    (void)ScreenChildren::OnClick(self, "ScreensUI/BackToMain", [this] { EnterMain(); });
}

void HomeMainScreen::Start() {
    // A menu created at a screen shows that screen, and the camera glides to it.
    const bool atScreen = currentScreenIndex < MAIN_VIEW;
    ScreenChildren::SetActive(homeUI.get(), !atScreen);
    ScreenChildren::SetActive(screensUI.get(), atScreen);
    if (atScreen) ScreenChildren::SetActive(screens[static_cast<std::size_t>(currentScreenIndex)].get(), true);
    Retarget();
    // Zero starts a glide from wherever the scene placed the camera.
    progression = 0.0f;
}

void HomeMainScreen::EnterScreens(int startIndex) {
    ScreenChildren::SetActive(homeUI.get(), false);
    ScreenChildren::SetActive(screensUI.get(), true);
    GoToScreen(startIndex);
}

void HomeMainScreen::EnterMain() {
    ScreenChildren::SetActive(homeUI.get(), true);
    ScreenChildren::SetActive(screensUI.get(), false);
    GoToScreen(MAIN_VIEW);
}

void HomeMainScreen::GoToScreen(int index, std::function<void()> onComplete) {
    // MAIN_VIEW itself is allowed, as it has its own viewpoints. Anything beyond it would index
    // past the arrays.
    if (index < 0 || index > MAIN_VIEW) return;
    if (index != currentScreenIndex) {
        // The main view has no entry in screens, so both the hiding and the showing are limited to
        // indices below MAIN_VIEW.
        if (currentScreenIndex < MAIN_VIEW)
            ScreenChildren::SetActive(screens[static_cast<std::size_t>(currentScreenIndex)].get(), false);
        currentScreenIndex = index;
        SessionReport::Append("session", "homeRigScreens", static_cast<double>(index));
        if (index < MAIN_VIEW) ScreenChildren::SetActive(screens[static_cast<std::size_t>(index)].get(), true);
        // Reset only on a change, so asking again for the current screen does not restart its
        // glide.
        progression = 0.0f;
    }
    // A new callback replaces one that is still waiting; a call without one leaves the waiting
    // callback in place.
    if (onComplete) onTransitionComplete = std::move(onComplete);
    Retarget();
}

void HomeMainScreen::GoToScreen(int index, int subIndex, int contextIndex) {
    (void)contextIndex;
    // Set before the call, because GoToScreen ends in Retarget, which reads it.
    currentSubScreenIndex = subIndex;
    GoToScreen(index);
}

// Moves the camera within the current screen; the active screen object and the tab marker's goal
// stay the same.
void HomeMainScreen::GoToScreenSubView(int subIndex, std::function<void()> onComplete) {
    if (subIndex != currentSubScreenIndex) {
        currentSubScreenIndex = subIndex;
        progression = 0.0f;
    }
    if (onComplete) onTransitionComplete = std::move(onComplete);
    Retarget();
}

void HomeMainScreen::Retarget() {
    // With the views own, A and B, sub-view 2 selects B, while 5 or -1 selects own.
    const auto& views = cameraScreenPositions[static_cast<std::size_t>(currentScreenIndex)];
    // A sub-view the screen lacks falls back to the screen's own viewpoint.
    const std::size_t sub = currentSubScreenIndex >= 0 && static_cast<std::size_t>(currentSubScreenIndex) < views.size()
                                ? static_cast<std::size_t>(currentSubScreenIndex)
                                : 0;
    currentCameraTarget = views.empty() ? nullptr : views[sub].get();
}

void HomeMainScreen::Update() {
    if (progression >= 1.0f) return;
    progression += engine::Time::deltaTime() * screenTransitionSpeed;
    // The last step can pass 1, for example 1.1; the limit makes it land exactly on the target.
    const float t = std::min(progression, 1.0f);
    engine::Transform* camera = sceneCameraXForm.get();
    if (const engine::Transform* target = currentCameraTarget.get(); camera != nullptr && target != nullptr)
        camera->SetPositionAndRotation(glm::mix(camera->position(), target->position(), t),
                                       Nlerp(camera->rotation(), target->rotation(), t));
    if (currentScreenIndex < MAIN_VIEW) {
        engine::Transform* indicator = currentTabIndicator.get();
        const engine::Transform* tab = tabs[static_cast<std::size_t>(currentScreenIndex)].get();
        if (indicator != nullptr && tab != nullptr)
            indicator->SetPosition(glm::mix(indicator->position(), tab->position(), t));
    }
    if (progression >= 1.0f && onTransitionComplete) {
        // Taken out and cleared before the call, so the callback may start another transition with
        // a callback of its own without losing it.
        auto done = std::move(onTransitionComplete);
        onTransitionComplete = nullptr;
        done();
    }
}

// Input is switched off first so that no further click acts during the change, and the data is
// saved before the scene is left.
void HomeMainScreen::Exit() {
    EnableInteraction(false);
    (void)GameData::Save();
    GameManager::LoadGameScene();
}

void HomeMainScreen::EnableInteraction(bool enable) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->interactable = enable;
}

void HomeMainScreen::OnApplicationQuit() { (void)GameData::Save(); }

void HomeMainScreen::OnDestroy() {
    // A newer menu may have registered itself already, and its entry must stay.
    if (instance == this) instance = nullptr;
}
