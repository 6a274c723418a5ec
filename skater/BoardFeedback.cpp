// The board's answers to its skater's movement: surface sounds, the skid sound, the landing
// dust and the wheel trails.
#include "skater/Board.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioMaterialManager.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "skater/WheelEffectPoint.h"
#include "skater/WheelEffects.h"
#include "replay/SkaterReplayManager.h"
#include "skater/Skater.h"

using Action = AudioMaterialManager::Action;

// onCrash belongs to the class, not to one controller, so it can outlive this board. The lambda
// holds a raw `this`, which is why each enable is paired with the removal in OnDisable.
void Board::OnEnable() {
    crashHandler_ = SkateController::onCrash.Add(
        [this](SkateController*, glm::vec3, SkateController::CrashType, engine::GameObject*) { StopSounds(); });
}

void Board::OnDisable() {
    SkateController::onCrash.Remove(crashHandler_);
    crashHandler_ = -1;
}

// Subscribes to the board's own skater; without a skater or its controller nothing is connected.
// Unlike the crash handler, these four stay connected while the board is disabled, until
// OnDestroy.
void Board::Start() {
    SkateController* m = skater_ ? skater_->movement.get() : nullptr;
    if (!m) return;
    // Remembered so that OnDestroy removes the handlers from the very controller they were added
    // to, even if skater_ has changed by then.
    listened_ = m;
    movementHandler_ = m->onMovement.Add([this](bool moving) { OnMovement(moving); });
    groundedHandler_ = m->onGrounded.Add([this](bool grounded, glm::vec3 force) { OnGrounded(grounded, force); });
    skidHandler_ = m->onSkidOut.Add([this] { OnSkidOut(); });
    grindHandler_ = m->onGrind.Add([this](bool grinding) { OnGrind(grinding); });
}

void Board::OnDestroy() {
    SkateController* m = listened_.get();
    if (!m) return;
    m->onMovement.Remove(movementHandler_);
    m->onGrounded.Remove(groundedHandler_);
    m->onSkidOut.Remove(skidHandler_);
    m->onGrind.Remove(grindHandler_);
}

void Board::StopSounds() {
    if (AudioMaterialManager* a = audioMaterial.get()) a->Stop();
}

void Board::OnMovement(bool moving) {
    AudioMaterialManager* a = audioMaterial.get();
    if (!a) return;
    if (moving)
        a->PlayAction(Action::Skating);
    else
        a->Stop();
}

void Board::OnGrounded(bool grounded, glm::vec3) {
    AudioMaterialManager* a = audioMaterial.get();
    // A missing audio manager does not end this handler early as it does in OnMovement, because
    // the landing effect below must appear even on a silent board.
    if (!grounded) {
        if (a) a->Stop();
        return;
    }
    if (a) {
        // The surface is probed where the board comes down: the street, a ramp's wood, a rail.
        a->ScanMaterial();
        a->PlayAction(Action::Land);
        const SkateController* m = listened_.get();
        // The continuous sound follows the landing knock. The grinding state is asked here so that
        // coming down on a rail continues with the grind; without a controller it is the rolling
        // sound.
        a->PlayAction(m && m->isGrinding() ? Action::Grind : Action::Skating);
    }
    // A ghost's landing is heard but raises no dust and passes none to the replay.
    if (bGhost || !groundedFX) return;
    const engine::Transform& at = groundedFXPos ? *groundedFXPos.get() : transform();
    if (FXManager* fx = FXManager::instance) fx->CreateFX(*groundedFX, at.position(), at.rotation());
    // Outside the FXManager check, so the replay is told of the landing even when no manager
    // exists to show it.
    SkaterReplayManager::SpawnFx(*groundedFX, at.position(), at.rotation());
}

void Board::OnSkidOut() {
    // The skid goes through the shared AudioManager, so it needs no audioMaterial on the board.
    if (AudioManager* audio = AudioManager::instance) audio->PlaySoundEffect(AudioManager::SoundType::Skid);
    StopSounds();
}

void Board::OnGrind(bool grinding) {
    AudioMaterialManager* a = audioMaterial.get();
    if (!a) return;
    if (grinding) {
        // Scanned anew, since the rail may be of another material than the surface rolled on
        // before.
        a->ScanMaterial();
        a->PlayAction(Action::Grind);
    }
    else
        a->Stop();
}

void Board::PlaceWheelEffects() {
    const engine::GameObject* tpl = wheelEffectPrefab.get();
    // Leaves before the clean-up below, so without a prefab the present effects stay as they are.
    if (!tpl) return;
    // A skin configured again (a replay's board) gets fresh effects, not a second set.
    for (auto& old : wheelEffects)
        if (old) engine::Destroy(&old->gameObject());
    wheelEffects.clear();
    // The `true` includes points on inactive objects, so parts hidden at this moment get their
    // effects too.
    for (WheelEffectPoint* point : gameObject().GetComponentsInChildren<WheelEffectPoint>(true)) {
        engine::Transform& xf = point->transform();
        engine::GameObject* copy = engine::Instantiate(*tpl, &xf, false);
        // The copy is already a child of the point; setting the world pose drops any offset the
        // template carried and puts it exactly on the point.
        copy->transform().SetPositionAndRotation(xf.position(), xf.rotation());
        if (auto* effect = copy->GetComponent<WheelEffects>()) wheelEffects.emplace_back(effect);
    }
}
