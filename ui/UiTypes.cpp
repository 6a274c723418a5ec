/*
 * Registers the interface's component classes with the engine's type registry, each under its own
 * class name. A single function does all the work through a small macro, so the list is the one
 * place to extend when a new interface component needs registering. The full headers are included
 * because the registration template is instantiated with the concrete types, for which a forward
 * declaration would generally not do.
 */
#include "engine/resources/TypeRegistry.h"
#include "ui/BlingCoin.h"
#include "ui/BlinkObject.h"
#include "ui/BlinkTimer.h"
#include "ui/BriskoCanvasScaler.h"
#include "ui/BriskoScrollRect.h"
#include "ui/BriskoStandaloneInputModule.h"
#include "ui/BriskoTouchInputModule.h"
#include "ui/ClickableObject.h"
#include "ui/CoinBlinger.h"
#include "ui/ColorGraphicGroup.h"
#include "ui/DimButtonHierarchy.h"
#include "ui/DragInputZone.h"
#include "ui/DynamicGridLayout.h"
#include "ui/FadeImageOverTime.h"
#include "ui/Fader.h"
#include "ui/Flash.h"
#include "ui/Gamepad.h"
#include "ui/IgnoreLayout.h"
#include "ui/ImageColourCycle.h"
#include "ui/InputManager.h"
#include "ui/GlobalUI.h"
#include "ui/PopupDialog.h"
#include "ui/MatchEnabledManager.h"
#include "ui/RawImagePreserveAspect.h"
#include "ui/ScreenManagerMain.h"
#include "ui/ScrollToSelected.h"
#include "ui/SdfImage.h"
#include "ui/LogoSwapper.h"
#include "ui/TimedDisableOnEnable.h"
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
#include "ui/UICrashEffect.h"
#include "ui/UICrashMessage.h"
#include "ui/UIDistance.h"
#include "ui/UIFader.h"
#include "ui/UIFlash.h"
#include "ui/UIGiftTimer.h"
#include "ui/UIKeys.h"
#include "ui/UIPowerupTimer.h"
#include "ui/UIScreenManager.h"
#include "ui/UISoftButton.h"
#include "ui/UISpeed.h"
#include "ui/UISpeedGuage.h"
#include "ui/UITricks.h"

// The # operator turns the argument into a string exactly as it is spelled, so ZS_REGISTER(Fader)
// registers the type Fader as "Fader". Renaming a class therefore also changes its registered
// name, and whatever looks it up by the old name has to change with it. A namespace-qualified
// argument would carry its qualifier into the name.
#define ZS_REGISTER(T) engine::TypeRegistry::RegisterComponent<T>(#T)

// Registration is an explicit call rather than a static initialiser, so these types are unknown to
// the registry until this function has run. Call it before anything looks up one of these
// components by name.
void RegisterUiTypes() {
    // Screens and input.
    ZS_REGISTER(Fader);
    ZS_REGISTER(InputManager);
    ZS_REGISTER(ScreenManagerMain);
    ZS_REGISTER(UIScreenManager);
    ZS_REGISTER(PopupDialog);
    ZS_REGISTER(GlobalUI);
    ZS_REGISTER(UISoftButton);
    ZS_REGISTER(DragInputZone);
    ZS_REGISTER(ClickableObject);
    ZS_REGISTER(BriskoStandaloneInputModule);
    ZS_REGISTER(BriskoTouchInputModule);
    ZS_REGISTER(Gamepad);
    // Fades and blinkers.
    ZS_REGISTER(BlinkObject);
    ZS_REGISTER(BlinkTimer);
    ZS_REGISTER(FadeImageOverTime);
    ZS_REGISTER(Flash);
    ZS_REGISTER(ImageColourCycle);
    ZS_REGISTER(TimedDisableOnEnable);
    ZS_REGISTER(LogoSwapper);
    ZS_REGISTER(UIFader);
    ZS_REGISTER(UIFlash);
    // Layout and graphics.
    ZS_REGISTER(BriskoScrollRect);
    ZS_REGISTER(ScrollToSelected);
    ZS_REGISTER(IgnoreLayout);
    ZS_REGISTER(DynamicGridLayout);
    ZS_REGISTER(SdfImage);
    ZS_REGISTER(RawImagePreserveAspect);
    ZS_REGISTER(ColorGraphicGroup);
    ZS_REGISTER(DimButtonHierarchy);
    ZS_REGISTER(MatchEnabledManager);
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
    ZS_REGISTER(UICrashEffect);
    ZS_REGISTER(UICrashMessage);
    ZS_REGISTER(UIDistance);
    ZS_REGISTER(UIGiftTimer);
    ZS_REGISTER(UIPowerupTimer);
    ZS_REGISTER(UISpeed);
    // The registered name keeps this spelling, so a lookup has to use "UISpeedGuage" letter for
    // letter.
    ZS_REGISTER(UISpeedGuage);
    ZS_REGISTER(UITricks);
}
