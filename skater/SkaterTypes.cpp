#include "engine/resources/TypeRegistry.h"
#include "skater/PowerupManager.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

void RegisterSkaterTypes() {
    engine::TypeRegistry::RegisterComponent<PowerupManager>("PowerupManager");
    engine::TypeRegistry::RegisterComponent<Rider>("Rider");
    engine::TypeRegistry::RegisterComponent<SkateController>("SkateController");
    engine::TypeRegistry::RegisterComponent<Skater>("Skater");
}
