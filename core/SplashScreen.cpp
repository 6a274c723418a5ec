#include "core/SplashScreen.h"

#include "core/Global.h"
#include "engine/input/Input.h"
#include "online/DeepLinks.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

void SplashScreen::Enabled() {
    if (!bDeeplinksRegistered) {
        DeepLinks::deeplinkProtocol = "zorbiskater";
        if (registerDeeplinkHandlers) registerDeeplinkHandlers();
        bDeeplinksRegistered = true;
    }
}

void SplashScreen::Update() {
    // A key or a pad button starts too (not the back key, which sends the app away), so the
    // title never strands a player without a pointer.
    const bool keyed = engine::Input::anyKeyDown() && !engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
                       !Gamepad::GetButtonDown(Gamepad::Button::BACK);
    const bool tapped = engine::Input::touchCount() > 0 || engine::Input::GetMouseButtonDown(0) || keyStartPending_;
    keyStartPending_ = keyed && !tapped;
    if (tapped || (hasShown && !autoSkipped)) {
        autoSkipped = true;
        hasShown = true;
        if (ScreenManagerMain::instance != nullptr) ScreenManagerMain::instance->Open(ScreenManagerMain::Screen::Home, 1);
    }
    DeepLinks::DoDeepPendingDeeplinks();
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) Global::AndroidQuit();
}
