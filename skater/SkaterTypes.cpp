// The skater's content types, by the names content files use.

#include "engine/resources/TypeRegistry.h"
#include "skater/Board.h"
#include "skater/BoardRiderAttachment.h"
#include "skater/BoardToggle.h"
#include "skater/CoinAttractor.h"
#include "skater/CrashZone.h"
#include "skater/FallZone.h"
#include "skater/GroundOffset.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/Pickup.h"
#include "skater/PickupGlobalRotator.h"
#include "skater/PickupManager.h"
#include "skater/Powerup.h"
#include "skater/PowerupCoinMagnet.h"
#include "skater/PowerupDataSet.h"
#include "skater/PowerupManager.h"
#include "skater/PowerupPush.h"
#include "skater/PowerupResize.h"
#include "skater/PowerupShield.h"
#include "skater/Repellable.h"
#include "skater/Resizable.h"
#include "skater/PropMagnet.h"
#include "skater/RespawnPoint.h"
#include "skater/Rider.h"
#include "skater/RiderBone.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"
#include "skater/TrickController.h"
#include "skater/TrickData.h"

// Pairs each skater class with the string that content uses for it. The strings are plain
// literals, not derived from the class names, so the compiler cannot notice a mismatch: a class
// can be renamed while its string stays, but changing a string cuts off content that still uses
// the old one.
void RegisterSkaterTypes() {
    // The string is a bare type name, not a content path. The tests load this asset from
    // "Zorbi/Skater/SkateMovementData", whose last part merely happens to match.
    engine::TypeRegistry::RegisterAsset<SkateMovementData>("SkateMovementData");
    engine::TypeRegistry::RegisterAsset<MovementOverrideConfigData>("MovementOverrideConfigData");
    engine::TypeRegistry::RegisterAsset<TrickData>("TrickData");
    // Components live on game objects instead of being loaded on their own: the skater template,
    // once instantiated, already carries its Skater component on the root.
    engine::TypeRegistry::RegisterComponent<Board>("Board");
    engine::TypeRegistry::RegisterComponent<CoinAttractor>("CoinAttractor");
    engine::TypeRegistry::RegisterComponent<GroundOffset>("GroundOffset");
    engine::TypeRegistry::RegisterComponent<Pickup>("Pickup");
    engine::TypeRegistry::RegisterComponent<PickupGlobalRotator>("PickupGlobalRotator");
    engine::TypeRegistry::RegisterComponent<PickupManager>("PickupManager");
    engine::TypeRegistry::RegisterComponent<Powerup>("Powerup");
    engine::TypeRegistry::RegisterComponent<PowerupCoinMagnet>("PowerupCoinMagnet");
    engine::TypeRegistry::RegisterComponent<PowerupShield>("PowerupShield");
    engine::TypeRegistry::RegisterComponent<PowerupPush>("PowerupPush");
    engine::TypeRegistry::RegisterComponent<PowerupResize>("PowerupResize");
    engine::TypeRegistry::RegisterComponent<Repellable>("Repellable");
    engine::TypeRegistry::RegisterComponent<Resizable>("Resizable");
    engine::TypeRegistry::RegisterComponent<PropMagnet>("PropMagnet");
    engine::TypeRegistry::RegisterComponent<PowerupManager>("PowerupManager");
    // An asset in the middle of the components. The choice of call follows the kind of type, not
    // its neighbours in the list.
    engine::TypeRegistry::RegisterAsset<PowerupDataSet>("PowerupDataSet");
    engine::TypeRegistry::RegisterComponent<Rider>("Rider");
    engine::TypeRegistry::RegisterComponent<SkateController>("SkateController");
    engine::TypeRegistry::RegisterComponent<Skater>("Skater");
    engine::TypeRegistry::RegisterComponent<TrickController>("TrickController");
    engine::TypeRegistry::RegisterComponent<BoardToggle>("BoardToggle");
    engine::TypeRegistry::RegisterComponent<BoardRiderAttachment>("BoardRiderAttachment");
    engine::TypeRegistry::RegisterComponent<RiderBone>("RiderBone");
    engine::TypeRegistry::RegisterComponent<RespawnPoint>("RespawnPoint");
    engine::TypeRegistry::RegisterComponent<CrashZone>("CrashZone");
    // A further skater type that content names needs its own line here, with the call that fits
    // its kind.
    engine::TypeRegistry::RegisterComponent<FallZone>("FallZone");
}
