// The content types of the skater's effects, attachables, street boosters and pose parts.

#include "engine/resources/TypeRegistry.h"
#include "skater/BombBoost.h"
#include "skater/CrashEffectFX.h"
#include "skater/CrashEffectPickup.h"
#include "skater/HamsterBall.h"
#include "skater/LowGravity.h"
#include "skater/RocketPack.h"

void RegisterSkaterEffectTypes() {
    engine::TypeRegistry::RegisterComponent<CrashEffectPickup>("CrashEffectPickup");
    engine::TypeRegistry::RegisterComponent<CrashEffectFX>("CrashEffectFX");
    engine::TypeRegistry::RegisterComponent<HamsterBall>("HamsterBall");
    engine::TypeRegistry::RegisterComponent<LowGravity>("LowGravity");
    engine::TypeRegistry::RegisterComponent<RocketPack>("RocketPack");
    engine::TypeRegistry::RegisterComponent<BombBoost>("BombBoost");
}
