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
    const bool tapped = engine::Input::touchCount() > 0 || engine::Input::GetMouseButtonDown(0);
    if (tapped || (hasShown && !autoSkipped)) {
        autoSkipped = true;
        hasShown = true;
        if (ScreenManagerMain::instance != nullptr) ScreenManagerMain::instance->Open(ScreenManagerMain::Screen::Home, 1);
    }
    DeepLinks::DoDeepPendingDeeplinks();
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) Global::AndroidQuit();
}
