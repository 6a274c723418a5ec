// The skater replay's playback: the board toggles and the end of the run before each played
// frame, the power-ups, crash effects and jump toggles after it, and the physics switches of a
// played-back skater.
#include "replay/SkaterReplay.h"

#include "core/GameManager.h"
#include "core/PhysicsTools.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "presentation/AudioManager.h"
#include "skater/Board.h"
#include "skater/RespawnPoint.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

namespace {

void SetBody(engine::Rigidbody& body, bool collide, bool kinematic) {
    body.SetInterpolation(engine::Rigidbody::Interpolation::None);
    body.SetDetectCollisions(collide);
    if (auto* collider = body.gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(collide);
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
    body.SetIsKinematic(kinematic);
}

} // namespace

void SkaterReplay::SetSkaterPhysicsForPlayback(bool attached) {
    Skater* skater = target.get();
    if (skater == nullptr) return;
    const bool main = IsMain();
    if (Rider* rider = skater->rider.get())
        PhysicsTools::SetLimbState(rider->limbs(), true, glm::vec3(0.0f), main && !attached, false);
    if (Board* board = skater->board.get())
        if (engine::Rigidbody* body = board->body()) SetBody(*body, main && !attached, true);
    // A skater moved by a character controller has no body of its own: its controller is its collider.
    if (auto* body = skater->gameObject().GetComponent<engine::Rigidbody>())
        SetBody(*body, main && attached, false);
    else if (auto* collider = skater->gameObject().GetComponent<engine::Collider>())
        collider->SetEnabled(main && attached);
}

void SkaterReplay::PlayToggles() {
    const float t = ReplayTime();
    while (static_cast<std::size_t>(toggleDetachedFromBoardCurrent) < toggleDetachedFromBoard.size() &&
           t > toggleDetachedFromBoard[static_cast<std::size_t>(toggleDetachedFromBoardCurrent)]) {
        const int c = toggleDetachedFromBoardCurrent;
        toggleDetachedFromBoardCurrent += 1;
        SetSkaterPhysicsForPlayback(c % 2 == 0);
        Skater* skater = target.get();
        SkateController* movement = skater != nullptr ? skater->movement.get() : nullptr;
        AudioManager* audio = IsMain() ? AudioManager::instance : nullptr;
        if (c % 2 == 1) {
            // Off the board: the recorded crash.
            if (skater != nullptr) {
                if (Rider* rider = skater->rider.get()) rider->transform().SetParent(nullptr, true);
                if (Board* board = skater->board.get()) board->Detach();
            }
            if (IsMain()) GameManager::CrashTimescale();
            if (audio != nullptr) {
                audio->StopMusic();
                audio->PlayOutro(true);
            }
            if (movement != nullptr) {
                movement->EnableMovement(false);
                movement->EnableAnimation(false);
                // The watched skater's own checks never crash him (they see a path sampled ten
                // times a second): the run's crash, its type, scream and count come from here.
                // A raced ghost's crash is no crash of the player's run.
                const std::size_t crash = static_cast<std::size_t>(c / 2);
                if (IsMain() && crash < deathes.size())
                    movement->PlayRecordedCrash(static_cast<SkateController::CrashType>(deathes[crash]));
            }
        } else if (toggleDetachedFromBoardCurrent > 1) {
            // Back on the board after a crash: the recorded revival.
            if (skater != nullptr) skater->Revive(RespawnPoint::lastTransform.get());
            if (audio != nullptr) {
                audio->StartMusic();
                audio->IntroSkipped();
            }
        }
        if (movement != nullptr) movement->SetCrashed(c % 2 == 1);
    }
}

void SkaterReplay::PlayHook() {
    if (IsMain()) {
        UpdateClaimedPickups();
        UpdateCrashEffectPickups();
    }
    const float t = ReplayTime();
    Skater* skater = target.get();
    if (!bTorsoRested && endOfReplayTimestamp > 0.0f && t > endOfReplayTimestamp) {
        bTorsoRested = true;
        if (IsMain()) GameManager::EndGame();
        if (skater != nullptr && skater->rider) skater->rider->DoDizzyStars();
    }
    SkateController* movement = skater != nullptr ? skater->movement.get() : nullptr;
    while (static_cast<std::size_t>(toggleJumpInputCurrent) < toggleJumpInput.size() &&
           t > toggleJumpInput[static_cast<std::size_t>(toggleJumpInputCurrent)]) {
        if (movement != nullptr) movement->SetJumpingInput(!movement->bJumpingInput());
        toggleJumpInputCurrent += 1;
    }
}
