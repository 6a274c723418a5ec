// The skater's content types, by the names content files use.

#include "engine/resources/TypeRegistry.h"
#include "skater/Board.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/Powerup.h"
#include "skater/PowerupDataSet.h"
#include "skater/PowerupManager.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"
#include "skater/TrickController.h"
#include "skater/TrickData.h"

void RegisterSkaterTypes() {
    engine::TypeRegistry::RegisterAsset<SkateMovementData>("SkateMovementData");
    engine::TypeRegistry::RegisterAsset<MovementOverrideConfigData>("MovementOverrideConfigData");
    engine::TypeRegistry::RegisterAsset<TrickData>("TrickData");
    engine::TypeRegistry::RegisterComponent<Board>("Board");
    engine::TypeRegistry::RegisterComponent<Powerup>("Powerup");
    engine::TypeRegistry::RegisterComponent<PowerupManager>("PowerupManager");
    engine::TypeRegistry::RegisterAsset<PowerupDataSet>("PowerupDataSet");
    engine::TypeRegistry::RegisterComponent<Rider>("Rider");
    engine::TypeRegistry::RegisterComponent<SkateController>("SkateController");
    engine::TypeRegistry::RegisterComponent<Skater>("Skater");
    engine::TypeRegistry::RegisterComponent<TrickController>("TrickController");
}
