/*
 * Lets the cameras read and steer the player's skater without holding on to it. Reading, posing
 * and subscribing look the controller up afresh through `PlayerController`, and without one they
 * return false, do nothing or give an empty subscription. Unsubscribing uses the controller stored
 * in the subscription instead, since the player's may be another by then.
 */
#include "presentation/PlayerSkaterLink.h"

#include "core/GameManager.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

namespace {

// The game manager's skater comes first; `Skater::Instance` serves when there is no manager or it
// has no skater.
SkateController* PlayerController() {
    Skater* skater = GameManager::instance != nullptr ? GameManager::instance->skater.get() : nullptr;
    if (skater == nullptr) skater = Skater::Instance;
    return skater != nullptr ? skater->movement.get() : nullptr;
}

}  // namespace

bool PlayerSkaterLink::Read(FollowSubject& out) {
    SkateController* controller = PlayerController();
    if (controller == nullptr) return false;
    out.speedFactor = controller->GetSpeedFactor();
    out.grounded = controller->isGrounded();
    out.grinding = controller->isGrinding();
    out.crashed = controller->isCrashed();
    out.velocity = controller->velocity;
    out.leanFactor = controller->leanFactor;
    return true;
}

void PlayerSkaterLink::SetCoverFace(bool cover) {
    if (SkateController* controller = PlayerController()) controller->coverFace = cover;
}

// The rider does not name its middle spine bone yet; the pelvis sits just below it.
engine::Transform* PlayerSkaterLink::ActionTarget() {
    Skater* skater = Skater::Instance;
    if (skater == nullptr || !skater->rider) return nullptr;
    return skater->rider->pelvis.get();
}

GroundedSubscription PlayerSkaterLink::SubscribeGrounded(std::function<void(bool, glm::vec3)> handler) {
    SkateController* controller = PlayerController();
    if (controller == nullptr) return {};
    return {controller, controller->onGrounded.Add(std::move(handler))};
}

void PlayerSkaterLink::UnsubscribeGrounded(GroundedSubscription& subscription) {
    // An empty link casts to null, so nothing is removed.
    if (auto* controller = dynamic_cast<SkateController*>(subscription.controller.get()))
        controller->onGrounded.Remove(subscription.id);
    // Clearing it makes a second call do nothing.
    subscription = {};
}
