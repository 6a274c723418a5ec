/*
 * Enters the start-up and debug types into the engine's type registry, pairing each C++ class with
 * a text name. Behaviours go in as components and the two settings types as assets, through
 * separate calls. The function keeps no state of its own.
 */
#include "core/BridgeScene.h"
#include "core/DebugGraph.h"
#include "core/DeviceIdentifier.h"
#include "core/DontUnload.h"
#include "core/DebugOverlaySwitch.h"
#include "core/FPSCounter.h"
#include "core/GameManager.h"
#include "core/GameSettingsData.h"
#include "core/HomeManager.h"
#include "core/SdkKeySettings.h"
#include "core/SkaterDebugState.h"
#include "core/UIDebug.h"
#include "core/Splash.h"
#include "core/SplashScreen.h"
#include "core/SplashToFrontend.h"
#include "engine/resources/TypeRegistry.h"

// The strings are independent of the class names: renaming a class leaves its registered name as
// it was until the string is edited too. A new type needs its header included above as well as a
// line here.
void RegisterStartupTypes() {
    engine::TypeRegistry::RegisterComponent<BridgeScene>("BridgeScene");
    engine::TypeRegistry::RegisterComponent<DebugGraph>("DebugGraph");
    engine::TypeRegistry::RegisterComponent<DeviceIdentifier>("DeviceIdentifier");
    engine::TypeRegistry::RegisterComponent<DontUnload>("DontUnload");
    engine::TypeRegistry::RegisterComponent<DebugOverlaySwitch>("DebugOverlaySwitch");
    engine::TypeRegistry::RegisterComponent<FPSCounter>("FPSCounter");
    engine::TypeRegistry::RegisterComponent<GameManager>("GameManager");
    engine::TypeRegistry::RegisterComponent<HomeManager>("HomeManager");
    engine::TypeRegistry::RegisterComponent<SkaterDebugState>("SkaterDebugState");
    engine::TypeRegistry::RegisterComponent<UIDebug>("UIDebug");
    engine::TypeRegistry::RegisterComponent<Splash>("Splash");
    engine::TypeRegistry::RegisterComponent<SplashScreen>("SplashScreen");
    engine::TypeRegistry::RegisterComponent<SplashToFrontend>("SplashToFrontend");
    // These two are data assets, not components attached to an object, so they use the asset
    // registration.
    engine::TypeRegistry::RegisterAsset<GameSettingsData>("GameSettingsData");
    engine::TypeRegistry::RegisterAsset<SdkKeySettings>("SdkKeySettings");
}
