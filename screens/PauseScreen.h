#pragma once

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The pause menu: home, resume after a countdown of `resumeWaitTime` seconds (unscaled; time
/// stays stopped while it counts), and restart. Buttons: "Buttons/Home", "Buttons/Resume",
/// "Buttons/Restart"; the count shows in "Countdown". The menu itself is the child "Buttons".
class PauseScreen : public engine::Serializable<PauseScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Text> countdownTxt;
    /// Seconds between Resume and play.
    float resumeWaitTime = 3;
    /// The number shown; -1 before the first.
    int currentNumber = -1;
    /// Unscaled time at which play resumes.
    float resumeTime = 0;
    bool unpausing = false;

    /// Hides the menu and starts the countdown (also BACK or MENU while none runs).
    void Resume();
    /// Closes the recording and fades out, then restarts with a fresh street seed or goes home.
    void Exit(bool restart);

    /// Debug buttons: 500 keys and 5000 coins as presents (saved); forget the tutorial; forget
    /// the watched intro.
    void OnClick_DebugItems();
    void OnClick_ResetTutorial();
    void OnClick_ResetIntroWatched();

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> menu_;
    bool exiting_ = false;
};
