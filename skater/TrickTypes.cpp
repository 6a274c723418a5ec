// Registers the trick and grind types with the engine.

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/resources/TypeRegistry.h"
#include "skater/GrindRail.h"
#include "skater/SkaterAssist.h"
#include "skater/TrickHint.h"
#include "skater/TrickState.h"
#include "skater/TriggerTrick.h"

void RegisterTrickTypes() {
    engine::TypeRegistry::RegisterComponent<GrindRail>("GrindRail");
    engine::TypeRegistry::RegisterComponent<SkaterAssist>("SkaterAssist");
    engine::TypeRegistry::RegisterComponent<TriggerTrick>("TriggerTrick");
    engine::TypeRegistry::RegisterComponent<TrickHint>("TrickHint");
    // Registered apart from the components because it sits on animator states, not on game
    // objects. The string is what a controller's JSON gives as a behaviour's type, so the two must
    // stay in step.
    engine::StateMachineBehaviour::Register<TrickState>("TrickState");
}
