/*
 * Turns a trigger contact into a collection. TryCollect works out whether the collider stands for
 * the player, raises onPickup, has the PickupManager run its handlers, plays the effect and
 * switches the object off. Awake has to resolve the two layer numbers before a contact can be
 * judged, while Start enlists the transform with the global rotator.
 */
#include "skater/Pickup.h"

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/resources/Fields.h"
#include "presentation/AudioManager.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "skater/PickupGlobalRotator.h"
#include "skater/PickupManager.h"
#include "skater/Skater.h"

void Pickup::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "rotate", rotate);
    engine::Field(v, "pickupType", pickupType);
    engine::Field(v, "collectFx", collectFx);
    engine::Field(v, "fx", fx);
    engine::Field(v, "pickupSound", pickupSound);
}

void Pickup::Awake() {
    skaterLayer = engine::LayerMask::NameToLayer(Skater::LAYER_SKATER);
    hamsterLayer = engine::LayerMask::NameToLayer("HamsterBall");
}

void Pickup::Start() {
    // Done in Start so that a rotator created alongside has already set its instance in Awake. The
    // flag is read just here, so changing it later has no effect.
    if (rotate && PickupGlobalRotator::instance) PickupGlobalRotator::instance->xForms.push_back(&transform());
}

namespace {
// Without a game manager (tests, tools) the run counts as playing.
bool RunIsPlaying() { return GameManager::instance == nullptr || GameManager::instance->isPlaying(); }
} // namespace

void Pickup::TryCollect(engine::Collider& other) {
    if (isCollected || !gameObject().activeInHierarchy()) return;
    if (!RunIsPlaying() && pickupType != "Coin") return;

    engine::GameObject& context = other.gameObject();
    Skater* skater = nullptr;
    // The skater's own collider leads to its Skater; the ball stands in for Skater::Instance.
    if (context.layer() == skaterLayer)
        skater = context.GetComponent<Skater>();
    else if (context.layer() == hamsterLayer)
        skater = Skater::Instance;
    if (skater == nullptr || !skater->isPlayer()) return;

    onPickup.Invoke();
    if (PickupManager::instance) PickupManager::instance->Collect(*this, &context);
    if (fx) {
        if (FXManager* manager = FXManager::instance) manager->CreateFX(*fx, transform().position(), glm::quat(1, 0, 0, 0));
        if (AudioManager* audio = AudioManager::instance)
            audio->PlaySoundEffect(pickupSound, true, false, &skater->transform());
    }
    // Comes last: if a handler throws, the pickup stays switched on and uncollected.
    gameObject().SetActive(false);
}
