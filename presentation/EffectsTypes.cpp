/*
 * Ties the effects and audio types to text names in the engine's type registry. One call does all
 * the work, and it has to come before anything looks these types up by name.
 */
#include "engine/resources/TypeRegistry.h"
#include "presentation/AudioAnimEvents.h"
#include "presentation/AudioMaterial.h"
#include "presentation/AudioMaterialManager.h"
#include "presentation/AudioSourceStartTime.h"
#include "presentation/AudioZone.h"
#include "presentation/BoundedParticleSystem.h"
#include "presentation/FXManager.h"
#include "presentation/FXTrigger.h"
#include "presentation/ParticleFX.h"
#include "presentation/StreakController.h"

// A name here is a key separate from the class, so renaming a class does not change it; changing
// the key breaks whatever still uses the old text.
void RegisterEffectsTypes() {
    // Registered as an asset because it is shared data held by pointer, not a component on an
    // object.
    engine::TypeRegistry::RegisterAsset<ParticleFX>("ParticleFX");
    engine::TypeRegistry::RegisterComponent<FXManager>("FXManager");
    engine::TypeRegistry::RegisterComponent<FXTrigger>("FXTrigger");
    engine::TypeRegistry::RegisterComponent<StreakController>("StreakController");
    engine::TypeRegistry::RegisterComponent<BoundedParticleSystem>("BoundedParticleSystem");
    // Board-surface and scene audio.
    engine::TypeRegistry::RegisterComponent<AudioMaterial>("AudioMaterial");
    engine::TypeRegistry::RegisterComponent<AudioMaterialManager>("AudioMaterialManager");
    engine::TypeRegistry::RegisterComponent<AudioAnimEvents>("AudioAnimEvents");
    engine::TypeRegistry::RegisterComponent<AudioSourceStartTime>("AudioSourceStartTime");
    engine::TypeRegistry::RegisterComponent<AudioZone>("AudioZone");
}
