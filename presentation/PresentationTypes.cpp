#include "engine/resources/TypeRegistry.h"
#include "presentation/ActionCamera.h"
#include "presentation/ActionCameraZone.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSourcePool.h"
#include "presentation/GameCamera.h"
#include "presentation/IntroSequence.h"
#include "presentation/RenderTargetCamera.h"
#include "presentation/SoundBank.h"

void RegisterPresentationTypes() {
    engine::TypeRegistry::RegisterComponent<ActionCamera>("ActionCamera");
    engine::TypeRegistry::RegisterComponent<ActionCameraZone>("ActionCameraZone");
    engine::TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
    engine::TypeRegistry::RegisterComponent<AudioSourcePool>("AudioSourcePool");
    engine::TypeRegistry::RegisterComponent<GameCamera>("GameCamera");
    engine::TypeRegistry::RegisterComponent<IntroSequence>("IntroSequence");
    engine::TypeRegistry::RegisterComponent<RenderTargetCamera>("RenderTargetCamera");
    engine::TypeRegistry::RegisterAsset<SoundBank>("SoundBank");
}
