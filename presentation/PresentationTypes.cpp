#include "engine/resources/TypeRegistry.h"
#include "presentation/ActionCamera.h"
#include "presentation/ActionCameraZone.h"
#include "presentation/AspectRatioFOV.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSourcePool.h"
#include "presentation/CameraNoise.h"
#include "presentation/DynamicFOV.h"
#include "presentation/FaceCamera.h"
#include "presentation/GameCamera.h"
#include "presentation/IntroSequence.h"
#include "presentation/RenderTargetCamera.h"
#include "presentation/SetRenderTargetOnEnable.h"
#include "presentation/SoundBank.h"

void RegisterPresentationTypes() {
    engine::TypeRegistry::RegisterComponent<ActionCamera>("ActionCamera");
    engine::TypeRegistry::RegisterComponent<ActionCameraZone>("ActionCameraZone");
    engine::TypeRegistry::RegisterComponent<AspectRatioFOV>("AspectRatioFOV");
    engine::TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
    engine::TypeRegistry::RegisterComponent<AudioSourcePool>("AudioSourcePool");
    engine::TypeRegistry::RegisterComponent<CameraNoise>("CameraNoise");
    engine::TypeRegistry::RegisterComponent<DynamicFOV>("DynamicFOV");
    engine::TypeRegistry::RegisterComponent<FaceCamera>("FaceCamera");
    engine::TypeRegistry::RegisterComponent<GameCamera>("GameCamera");
    engine::TypeRegistry::RegisterComponent<IntroSequence>("IntroSequence");
    engine::TypeRegistry::RegisterComponent<RenderTargetCamera>("RenderTargetCamera");
    engine::TypeRegistry::RegisterComponent<SetRenderTargetOnEnable>("SetRenderTargetOnEnable");
    engine::TypeRegistry::RegisterAsset<SoundBank>("SoundBank");
}
