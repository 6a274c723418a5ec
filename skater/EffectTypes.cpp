// The content types of the skater's effects, attachables, street boosters and pose parts.

#include "engine/resources/TypeRegistry.h"
#include "skater/AttachPoint.h"
#include "skater/BombBoost.h"
#include "skater/CollisionSound.h"
#include "skater/CrashEffectPickup.h"
#include "skater/DistanceBooster.h"
#include "skater/ForceAffector.h"
#include "skater/ForceZone.h"
#include "skater/HamsterBall.h"
#include "skater/Head.h"
#include "skater/LowGravity.h"
#include "skater/IKController.h"
#include "skater/LogCollision.h"
#include "skater/LookAtConstraint.h"
#include "skater/Lookat.h"
#include "skater/Pivot.h"
#include "skater/RiderHead.h"
#include "skater/RiderLookAt.h"
#include "skater/RocketPack.h"
#include "skater/SkateboardAnimator.h"
#include "skater/SkaterAttachable.h"
#include "skater/WheelEffectPoint.h"
#include "skater/WheelEffects.h"

// Ties a text name to each component type of this group, so content that names a component by
// string can be matched to its C++ class. The names are plain literals that happen to equal the
// class names: renaming a class leaves its string, and the content using it, unchanged. The
// function holds no state and its calls do not depend on one another here. A new component of this
// group needs both its header above and a line below.
void RegisterSkaterEffectTypes() {
    engine::TypeRegistry::RegisterComponent<CrashEffectPickup>("CrashEffectPickup");
    engine::TypeRegistry::RegisterComponent<HamsterBall>("HamsterBall");
    engine::TypeRegistry::RegisterComponent<LowGravity>("LowGravity");
    engine::TypeRegistry::RegisterComponent<RocketPack>("RocketPack");
    engine::TypeRegistry::RegisterComponent<BombBoost>("BombBoost");
    engine::TypeRegistry::RegisterComponent<AttachPoint>("AttachPoint");
    engine::TypeRegistry::RegisterComponent<SkaterAttachable>("SkaterAttachable");
    // `Head` and `RiderHead` are separate types under separate names, so neither string can stand
    // in for the other.
    engine::TypeRegistry::RegisterComponent<Head>("Head");
    engine::TypeRegistry::RegisterComponent<RiderHead>("RiderHead");
    engine::TypeRegistry::RegisterComponent<DistanceBooster>("DistanceBooster");
    engine::TypeRegistry::RegisterComponent<ForceZone>("ForceZone");
    engine::TypeRegistry::RegisterComponent<ForceAffector>("ForceAffector");
    engine::TypeRegistry::RegisterComponent<CollisionSound>("CollisionSound");
    engine::TypeRegistry::RegisterComponent<LogCollision>("LogCollision");
    engine::TypeRegistry::RegisterComponent<Pivot>("Pivot");
    engine::TypeRegistry::RegisterComponent<RiderLookAt>("RiderLookAt");
    engine::TypeRegistry::RegisterComponent<LookAtConstraint>("LookAtConstraint");
    // Spelled with a small "a", unlike `RiderLookAt` and `LookAtConstraint`; the string has to
    // keep this spelling to match the class name.
    engine::TypeRegistry::RegisterComponent<Lookat>("Lookat");
    engine::TypeRegistry::RegisterComponent<IKController>("IKController");
    engine::TypeRegistry::RegisterComponent<WheelEffects>("WheelEffects");
    engine::TypeRegistry::RegisterComponent<WheelEffectPoint>("WheelEffectPoint");
    engine::TypeRegistry::RegisterComponent<SkateboardAnimator>("SkateboardAnimator");
}
