// The skater's content types, by the names content files use.

#include "engine/resources/TypeRegistry.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/SkateMovementData.h"

void RegisterSkaterTypes() {
    engine::TypeRegistry::RegisterAsset<SkateMovementData>("SkateMovementData");
    engine::TypeRegistry::RegisterAsset<MovementOverrideConfigData>("MovementOverrideConfigData");
}
