/*
 * Ties name strings to C++ types in the engine's type registry, four as components and
 * SocialSettings as an asset; it has to run before anything looks these types up there by name.
 */
#include "engine/resources/TypeRegistry.h"
#include "services/BriskoAttribution.h"
#include "services/BriskoCompass.h"
#include "services/CompassButton.h"
#include "services/GameCenter_GPGSManager.h"
#include "services/SocialSettings.h"

void RegisterServicesTypes() {
    engine::TypeRegistry::RegisterComponent<BriskoAttribution>("BriskoAttribution");
    engine::TypeRegistry::RegisterComponent<BriskoCompass>("BriskoCompass");
    engine::TypeRegistry::RegisterComponent<CompassButton>("CompassButton");
    engine::TypeRegistry::RegisterComponent<GameCenter_GPGSManager>("GameCenter_GPGSManager");
    engine::TypeRegistry::RegisterAsset<SocialSettings>("SocialSettings");
}
