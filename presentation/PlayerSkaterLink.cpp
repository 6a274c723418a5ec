#include "presentation/PlayerSkaterLink.h"

#include "core/GameManager.h"
#include "skater/Skater.h"

namespace {

SkateController* PlayerController() {
    Skater* skater = GameManager::instance != nullptr ? GameManager::instance->skater.get() : Skater::Instance;
    return skater != nullptr ? skater->movement.get() : nullptr;
}

}  // namespace

// The skater's controller does not yet carry speed, velocity, lean, grinding or ground events;
// until it does the cameras see a grounded skater standing still.
bool PlayerSkaterLink::Read(FollowSubject& out) {
    SkateController* controller = PlayerController();
    if (controller == nullptr) return false;
    out = FollowSubject{};
    out.grounded = controller->grounded;
    return true;
}

void PlayerSkaterLink::SetCoverFace(bool) {}

engine::Transform* PlayerSkaterLink::ActionTarget() {
    Skater* skater = Skater::Instance;
    if (skater == nullptr || !skater->rider) return nullptr;
    return skater->rider->pelvis.get();
}

int PlayerSkaterLink::SubscribeGrounded(std::function<void(bool, glm::vec3)>) { return 0; }

void PlayerSkaterLink::UnsubscribeGrounded(int) {}
