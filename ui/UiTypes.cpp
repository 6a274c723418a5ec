#include "engine/resources/TypeRegistry.h"
#include "ui/BlingCoin.h"
#include "ui/BriskoCanvasScaler.h"
#include "ui/BriskoStandaloneInputModule.h"
#include "ui/BriskoTouchInputModule.h"
#include "ui/ClickableObject.h"
#include "ui/CoinBlinger.h"
#include "ui/DragInputZone.h"
#include "ui/Fader.h"
#include "ui/InputManager.h"
#include "ui/ScreenManagerMain.h"
#include "ui/TweenColor.h"
#include "ui/TweenGroupAlpha.h"
#include "ui/TweenManager.h"
#include "ui/TweenPosition.h"
#include "ui/TweenRotation.h"
#include "ui/TweenScale.h"
#include "ui/TweenSet.h"
#include "ui/TweenTrigger.h"
#include "ui/TweenUIPivot.h"
#include "ui/UICoins.h"
#include "ui/UICrashMessage.h"
#include "ui/UIDistance.h"
#include "ui/UIGiftTimer.h"
#include "ui/UIKeys.h"
#include "ui/UIPowerupTimer.h"
#include "ui/UIScreenManager.h"
#include "ui/UISoftButton.h"
#include "ui/UISpeed.h"
#include "ui/UISpeedGuage.h"
#include "ui/UITricks.h"

#define ZS_REGISTER(T) engine::TypeRegistry::RegisterComponent<T>(#T)

void RegisterUiTypes() {
    // Screens and input.
    ZS_REGISTER(Fader);
    ZS_REGISTER(InputManager);
    ZS_REGISTER(ScreenManagerMain);
    ZS_REGISTER(UIScreenManager);
    ZS_REGISTER(UISoftButton);
    ZS_REGISTER(DragInputZone);
    ZS_REGISTER(ClickableObject);
    ZS_REGISTER(BriskoStandaloneInputModule);
    ZS_REGISTER(BriskoTouchInputModule);
    // Tweens.
    ZS_REGISTER(TweenColor);
    ZS_REGISTER(TweenGroupAlpha);
    ZS_REGISTER(TweenManager);
    ZS_REGISTER(TweenPosition);
    ZS_REGISTER(TweenRotation);
    ZS_REGISTER(TweenScale);
    ZS_REGISTER(TweenSet);
    ZS_REGISTER(TweenTrigger);
    ZS_REGISTER(TweenUIPivot);
    // Counters, coin fly, layout and HUD widgets.
    ZS_REGISTER(BlingCoin);
    ZS_REGISTER(BriskoCanvasScaler);
    ZS_REGISTER(CoinBlinger);
    ZS_REGISTER(UICoins);
    ZS_REGISTER(UIKeys);
    ZS_REGISTER(UICrashMessage);
    ZS_REGISTER(UIDistance);
    ZS_REGISTER(UIGiftTimer);
    ZS_REGISTER(UIPowerupTimer);
    ZS_REGISTER(UISpeed);
    ZS_REGISTER(UISpeedGuage);
    ZS_REGISTER(UITricks);
}
