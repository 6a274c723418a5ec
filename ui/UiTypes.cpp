#include "engine/resources/TypeRegistry.h"
#include "ui/Fader.h"
#include "ui/InputManager.h"
#include "ui/ScreenManagerMain.h"
#include "ui/UIScreenManager.h"

void RegisterUiTypes() {
    engine::TypeRegistry::RegisterComponent<Fader>("Fader");
    engine::TypeRegistry::RegisterComponent<InputManager>("InputManager");
    engine::TypeRegistry::RegisterComponent<ScreenManagerMain>("ScreenManagerMain");
    engine::TypeRegistry::RegisterComponent<UIScreenManager>("UIScreenManager");
}
