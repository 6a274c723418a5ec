#include "engine/resources/TypeRegistry.h"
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
#include "ui/UIScreenManager.h"

void RegisterUiTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Fader>("Fader");
    TypeRegistry::RegisterComponent<InputManager>("InputManager");
    TypeRegistry::RegisterComponent<ScreenManagerMain>("ScreenManagerMain");
    TypeRegistry::RegisterComponent<UIScreenManager>("UIScreenManager");
    TypeRegistry::RegisterComponent<TweenColor>("TweenColor");
    TypeRegistry::RegisterComponent<TweenGroupAlpha>("TweenGroupAlpha");
    TypeRegistry::RegisterComponent<TweenManager>("TweenManager");
    TypeRegistry::RegisterComponent<TweenPosition>("TweenPosition");
    TypeRegistry::RegisterComponent<TweenRotation>("TweenRotation");
    TypeRegistry::RegisterComponent<TweenScale>("TweenScale");
    TypeRegistry::RegisterComponent<TweenSet>("TweenSet");
    TypeRegistry::RegisterComponent<TweenTrigger>("TweenTrigger");
    TypeRegistry::RegisterComponent<TweenUIPivot>("TweenUIPivot");
}
