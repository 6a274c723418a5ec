#include "engine/resources/TypeRegistry.h"
#include "presentation/ActionCamera.h"
#include "presentation/AudioManager.h"
#include "presentation/GameCamera.h"
#include "presentation/IntroSequence.h"
#include "presentation/RenderTargetCamera.h"

void RegisterPresentationTypes() {
    engine::TypeRegistry::RegisterComponent<ActionCamera>("ActionCamera");
    engine::TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
    engine::TypeRegistry::RegisterComponent<GameCamera>("GameCamera");
    engine::TypeRegistry::RegisterComponent<IntroSequence>("IntroSequence");
    engine::TypeRegistry::RegisterComponent<RenderTargetCamera>("RenderTargetCamera");
}
