/*
 * Registers one asset type and one component type with the engine under fixed names.
 */
#include "engine/resources/TypeRegistry.h"
#include "online/CloudConfigSettings.h"
#include "online/TranslationText.h"

void RegisterOnlineTypes() {
    engine::TypeRegistry::RegisterAsset<CloudConfigSettings>("CloudConfigSettings");
    engine::TypeRegistry::RegisterComponent<TranslationText>("TranslationText");
}
