#include "engine/resources/TypeRegistry.h"
#include "online/TranslationText.h"

void RegisterOnlineTypes() {
    engine::TypeRegistry::RegisterComponent<TranslationText>("TranslationText");
}
