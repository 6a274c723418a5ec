#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
} // namespace engine

/// The camera-rig home menu: a main view ("HomeUI") with four screen buttons, four screens with
/// tabs ("ScreensUI"), and a scene camera that glides between fixed viewpoints. The scene object
/// "CamRig" holds the viewpoints: its child i (0 to 3 a screen, 4 the main view) and that child's
/// active descendants are the sub-views of screen i, in hierarchy order. Each move starts from
/// the camera's present pose, so it eases out.
class HomeMainScreen : public engine::Serializable<HomeMainScreen> {
public:
    static constexpr int SCREEN_COUNT = 4;
    /// The index of the main view.
    static constexpr int MAIN_VIEW = SCREEN_COUNT;
    /// The scene object whose children are the viewpoints.
    static constexpr const char* RIG_OBJECT = "CamRig";

    void VisitFields(engine::FieldVisitor& v);

    /// The menu of the loaded home scene; replaced by each load.
    static inline HomeMainScreen* instance = nullptr;
    /// The screen the next created menu opens at: the main view the first time in a process,
    /// screen 1 after that.
    static inline int openScreenIndex = MAIN_VIEW;

    int currentScreenIndex = MAIN_VIEW;
    int currentSubScreenIndex = 0;

    std::array<engine::Ref<engine::GameObject>, SCREEN_COUNT> screens;
    std::array<engine::Ref<engine::Transform>, SCREEN_COUNT> tabs;
    engine::Ref<engine::Transform> currentTabIndicator;
    engine::Ref<engine::GameObject> homeUI;
    engine::Ref<engine::GameObject> screensUI;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    /// Viewpoints [screen index][sub-view].
    std::array<std::vector<engine::Ref<engine::Transform>>, SCREEN_COUNT + 1> cameraScreenPositions;

    /// The camera that moves (set in the scene).
    engine::Ref<engine::Transform> sceneCameraXForm;
    engine::Ref<engine::Transform> currentCameraTarget;

    /// Transitions per second.
    float screenTransitionSpeed = 1.0f;
    /// 0 to 1; 1 is at rest.
    float progression = 1.0f;
    /// Runs once when the present move ends.
    std::function<void()> onTransitionComplete;

    /// Hides the main view, shows the screens and goes to screen `startIndex`.
    void EnterScreens(int startIndex);
    /// Back to the main view.
    void EnterMain();
    /// Shows screen `index` (4: none, the main view) and moves the camera to its viewpoint for
    /// the present sub-view. A given callback replaces the pending one.
    void GoToScreen(int index, std::function<void()> onComplete = {});
    /// Sub-view `subIndex` of screen `index`; the context index changes nothing.
    void GoToScreen(int index, int subIndex, int contextIndex);
    /// Another viewpoint of the present screen.
    void GoToScreenSubView(int subIndex, std::function<void()> onComplete = {});
    /// The main view's settings button: nothing yet.
    void GoToSettings() {}
    /// Starts a run: input off, the profile saved, the level loaded.
    void Exit();
    /// Whether the menu's controls take input.
    void EnableInteraction(bool enable);

    /// Forgets the process's first creation (for tests).
    static void ResetForTests() { openScreenIndex = MAIN_VIEW; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Retarget();
};
