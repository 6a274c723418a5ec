/*
 * Enters the presentation components, and one asset type, in the engine's type registry under text
 * names. Nothing registers itself at load time: the entries exist only once
 * `RegisterPresentationTypes` has been called, so that call has to come before anything looks one
 * of these names up. Each name is spelt exactly like its class. The headers are included in full
 * because the registration templates are instantiated here with the classes themselves.
 */
#include "engine/resources/TypeRegistry.h"
#include "presentation/AE_CallEvent.h"
#include "presentation/AE_CoinBling.h"
#include "presentation/AE_DisableObject.h"
#include "presentation/AE_PlaySound.h"
#include "presentation/AE_SendMessage.h"
#include "presentation/ActionCamera.h"
#include "presentation/ActionCameraZone.h"
#include "presentation/AnimaticSequence.h"
#include "presentation/AnimationTimeOffset.h"
#include "presentation/AspectRatioFOV.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioSourcePool.h"
#include "presentation/CameraNoise.h"
#include "presentation/DynamicFOV.h"
#include "presentation/FaceCamera.h"
#include "presentation/GameCamera.h"
#include "presentation/HomeModels.h"
#include "presentation/IntroBoard.h"
#include "presentation/IntroRider.h"
#include "presentation/IntroSequence.h"
#include "presentation/IntroShot.h"
#include "presentation/RenderTargetCamera.h"
#include "presentation/SetRenderTargetOnEnable.h"
#include "presentation/SoundBank.h"
#include "presentation/TutorialColorSwapper.h"
#include "presentation/TutorialInputTrigger.h"
#include "presentation/TutorialLogoTrigger.h"

// A new presentation component needs its header above and a line here. The component lines are
// sorted by name, capitals before small letters, which puts the `AE_` group ahead of
// `ActionCamera`.
void RegisterPresentationTypes() {
    // The string is not tied to the class by the compiler. Renaming a class leaves its string as
    // it was, and changing the string breaks the match with whatever still uses the old name.
    engine::TypeRegistry::RegisterComponent<AE_CallEvent>("AE_CallEvent");
    engine::TypeRegistry::RegisterComponent<AE_CoinBling>("AE_CoinBling");
    engine::TypeRegistry::RegisterComponent<AE_DisableObject>("AE_DisableObject");
    engine::TypeRegistry::RegisterComponent<AE_PlaySound>("AE_PlaySound");
    engine::TypeRegistry::RegisterComponent<AE_SendMessage>("AE_SendMessage");
    engine::TypeRegistry::RegisterComponent<ActionCamera>("ActionCamera");
    engine::TypeRegistry::RegisterComponent<ActionCameraZone>("ActionCameraZone");
    engine::TypeRegistry::RegisterComponent<AnimaticSequence>("AnimaticSequence");
    engine::TypeRegistry::RegisterComponent<AnimationTimeOffset>("AnimationTimeOffset");
    engine::TypeRegistry::RegisterComponent<AspectRatioFOV>("AspectRatioFOV");
    engine::TypeRegistry::RegisterComponent<AudioManager>("AudioManager");
    engine::TypeRegistry::RegisterComponent<AudioSourcePool>("AudioSourcePool");
    engine::TypeRegistry::RegisterComponent<CameraNoise>("CameraNoise");
    engine::TypeRegistry::RegisterComponent<DynamicFOV>("DynamicFOV");
    engine::TypeRegistry::RegisterComponent<FaceCamera>("FaceCamera");
    engine::TypeRegistry::RegisterComponent<GameCamera>("GameCamera");
    engine::TypeRegistry::RegisterComponent<HomeModels>("HomeModels");
    engine::TypeRegistry::RegisterComponent<IntroBoard>("IntroBoard");
    engine::TypeRegistry::RegisterComponent<IntroRider>("IntroRider");
    engine::TypeRegistry::RegisterComponent<IntroSequence>("IntroSequence");
    engine::TypeRegistry::RegisterComponent<IntroShot>("IntroShot");
    engine::TypeRegistry::RegisterComponent<RenderTargetCamera>("RenderTargetCamera");
    engine::TypeRegistry::RegisterComponent<SetRenderTargetOnEnable>("SetRenderTargetOnEnable");
    engine::TypeRegistry::RegisterComponent<TutorialColorSwapper>("TutorialColorSwapper");
    engine::TypeRegistry::RegisterComponent<TutorialInputTrigger>("TutorialInputTrigger");
    engine::TypeRegistry::RegisterComponent<TutorialLogoTrigger>("TutorialLogoTrigger");
    // The sound bank is data and not a part of a game object, so it goes through the asset call
    // instead of the component one.
    engine::TypeRegistry::RegisterAsset<SoundBank>("SoundBank");
}
