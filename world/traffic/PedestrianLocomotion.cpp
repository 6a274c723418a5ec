// The pedestrian's movement layer: walking, path walking, ground following and turning.

#include <glm/geometric.hpp>

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/time/Time.h"
#include "world/traffic/CrowdController.h"
#include "world/traffic/PedestrianController.h"

using State = PedestrianController::PedestrianState;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

/// The rotation looking along `d` flattened into the plane of `u`, with up `u`.
glm::quat FlatLook(glm::vec3 d, glm::vec3 u) { return engine::Quat::LookRotation(glm::cross(u, glm::cross(d, u)), u); }

}  // namespace

// The order matters: PrepareMovement sets the turn target and the speed factor that UpdateWalk
// uses, and SnapToGround then corrects the height at the new position.
void PedestrianController::Walk(glm::vec3 direction) {
    PrepareMovement(direction);
    UpdateWalk();
    SnapToGround();
}

// Bends the wanted direction away from crowd mates, stores it as the turn target and derives the
// speed factor; the body is neither moved nor turned here.
void PedestrianController::PrepareMovement(glm::vec3 d) {
    if (const CrowdController* crowd = crowdController()) {
        bool pushed = false;
        for (const auto& other : crowd->GetPedestrians()) {
            if (!other || other.get() == this) continue;
            const glm::vec3 offset = other->transform().position() - transform().position();
            const float sqr = glm::dot(offset, offset);
            // 3.0625 is 1.75 squared, so mates farther than 1.75 m are skipped before a square
            // root is needed.
            if (sqr > 3.0625f) continue;
            const float s = std::sqrt(sqr);
            // The push away from a mate rises linearly from 0.25 close by to 1 at 1.75 m; at 1 m
            // it is 0.4286 + 0.25, about 0.68. Pushes from several mates add up, hence the
            // normalising afterwards.
            d += engine::Vec::Normalized(offset) * -(s * 0.5714286f * 0.75f + 0.25f);
            pushed = true;
        }
        if (pushed) d = engine::Vec::Normalized(d);
    }
    TurnToDirection(d);
    // With a unit d, f is the cosine between facing and wanted direction. At 120 degrees f is -0.5
    // and the factor 0.5 * 0.25 + 0.75 = 0.875; straight backwards it is 0.75. Both branches meet
    // at 1 where f is 0, so the speed does not jump.
    const float f = glm::dot(transform().forward(), d);
    speed_modifier = f < 0.0f ? (f + 1.0f) * 0.25f + 0.75f : 1.0f;
}

void PedestrianController::UpdateWalk() {
    if (!WalkPlaying() || RaycastForward()) return;
    const float v = state == State::Chasing ? chaseSpeed : speed;
    // The step follows heading, which comes from the current facing and the slope, not the wanted
    // direction; the body therefore walks a curve while it is still turning.
    transform().SetPosition(transform().position() + heading * engine::Time::deltaTime() * v * speed_modifier);
}

bool PedestrianController::RaycastForward() {
    const float now = engine::Time::time();
    // Between tests the old answer stands, so a new obstacle can go unnoticed for up to
    // WALKING_RAYCAST_DELAY.
    if (now - lastRaycastForwardTime >= WALKING_RAYCAST_DELAY) {
        const glm::vec3 origin = transform().position() + kUp * (CapsuleHeight() * 0.25f);
        lastRaycastForwardResult = engine::Physics::Raycast(origin, transform().forward(), 1.0f, EnvironmentMask());
        lastRaycastForwardTime = now;
    }
    return lastRaycastForwardResult;
}

// Only records the goal; UpdateTurn carries out the turn bit by bit.
void PedestrianController::TurnToDirection(glm::vec3 d) { targetRotation = FlatLook(d, transform().up()); }

void PedestrianController::TurnToTarget(glm::vec3 point) {
    TurnToDirection(engine::Vec::Normalized(point - transform().position()));
}

void PedestrianController::WalkToPosition(glm::vec3 point, std::function<void()> callback) {
    // Replaces a callback still waiting from an earlier walk, which is then dropped without being
    // called.
    onWalkToPositionComplete = std::move(callback);
    targetPoint = point;
    ChangeState(State::Investigating);
}

void PedestrianController::UpdateStationary() {
    const glm::vec3 toHome = homePosition - transform().position();
    if (glm::dot(toHome, toHome) > TARGET_DISTANCE_STATIONARY_GO_HOME_SQR) {
        // These are the steps of Walk without its SnapToGround, which runs once below for both
        // cases.
        PrepareMovement(engine::Vec::Normalized(toHome));
        UpdateWalk();
        SetAnimatorBool(ANIMATION_FLAG_STATIONARY, false);
    } else if (WalkPlaying()) {
        // Near home with the walk still playing means the pedestrian has just arrived. Once an
        // idle has taken over, this branch is skipped, so no new idle is drawn each frame.
        RandomIdleAnimation();
    }
    SnapToGround();
}

void PedestrianController::RandomIdleAnimation() {
    const auto i = static_cast<std::size_t>(rng() ? rng()->Next(0, 3) : 0);
    SetAnimatorTrigger(ANIMATION_IDLE[i]);
    SetAnimatorBool(ANIMATION_FLAG_STATIONARY, true);
}

void PedestrianController::UpdateWalkToPoint() {
    const glm::vec3 to = targetPoint - transform().position();
    if (glm::dot(to, to) < TARGET_DISTANCE_CHANGE_SQR) {
        if (onWalkToPositionComplete) {
            // The callback is moved out and the member cleared before the call, so the callback
            // can start another WalkToPosition without its new callback being wiped afterwards.
            auto done = std::move(onWalkToPositionComplete);
            onWalkToPositionComplete = nullptr;
            done();
        } else {
            ChangeState(State::Pathing);
        }
        return;
    }
    Walk(engine::Vec::Normalized(to));
}

void PedestrianController::UpdatePathing() {
    const engine::Spline* spline = splinePath();
    if (!spline || !spline->isInitialized()) return;
    if (!isInitPath) InitPathing();
    // A path whose nodes all coincide has no segment to walk.
    if (path.size() < 2 || pathCurrent < 0) return;
    const glm::vec3 toDestination = destinationNode - transform().position();
    // The limit is 1.5 m squared: the next node is chosen shortly before the shifted destination
    // is reached.
    if (glm::dot(toDestination, toDestination) < TARGET_DISTANCE_CHANGE_SQR) {
        const auto last = static_cast<int32_t>(path.size()) - 1;
        if (path.size() == 2) {
            isPathForward = !isPathForward;
            pathCurrent = isPathForward ? 1 : 0;
        } else {
            // The direction turns at either end before the index moves. With four nodes the
            // targets run 1, 2, 3, then 2, 1, 0, then 1 again.
            if ((!isPathForward && pathCurrent == 0) || (isPathForward && pathCurrent == last))
                isPathForward = !isPathForward;
            pathCurrent += isPathForward ? 1 : -1;
        }
        EvaluateCurrentPathSegment();
    }
    targetPoint = destinationNode;
    Walk(engine::Vec::Normalized(targetPoint - transform().position()));
}

// Needs a node behind the current one: pathCurrent must be at least 1 going forward and at most
// the last index minus 1 going back. The callers turn the direction at the ends to keep this.
void PedestrianController::EvaluateCurrentPathSegment() {
    const auto i = static_cast<std::size_t>(pathCurrent);
    destinationNode = path[i];
    originNode = isPathForward ? path[i - 1] : path[i + 1];
    origin_to_destination = engine::Vec::Normalized(destinationNode - originNode);
    // Shifts the segment 1.2 m sideways. Going along +z the side is +x, coming back it is -x, so
    // walkers in opposite directions keep 2.4 m between their lines.
    const glm::vec3 side = glm::cross(kUp, origin_to_destination) * 1.2f;
    destinationNode += side;
    originNode += side;
    targetPoint = transform().position();
}

void PedestrianController::InitPathing() {
    // Set first, so a path that turns out to be unusable is not rebuilt on each update.
    isInitPath = true;
    path.clear();
    if (const engine::Spline* spline = splinePath())
        for (const glm::vec3& p : spline->points()) path.push_back(spline->LocalToWorld(p));
    const CrowdController* crowd = crowdController();
    const float tf = crowd ? crowd->GetStartTF(*this) : 0.0f;
    transform().SetPosition(InterpolatePathPositon(tf));
    // Must precede GetNextIterFromPathTF, which reads the direction to choose between the two ends
    // of the starting segment.
    isPathForward = startForward;
    pathCurrent = GetNextIterFromPathTF(tf);
    SnapToGround();
    if (path.size() < 2 || pathCurrent < 0) return;
    const auto last = static_cast<int32_t>(path.size()) - 1;
    if ((pathCurrent == 0 && isPathForward) || (pathCurrent == last && !isPathForward)) isPathForward = !isPathForward;
    // With exactly two nodes the start node follows the direction, which may just have turned.
    if (path.size() == 2) pathCurrent = isPathForward ? 1 : 0;
    EvaluateCurrentPathSegment();
    SnapToFaceNextPathingNode();
}

glm::vec3 PedestrianController::InterpolatePathPositon(float tf) const {
    const std::size_t n = path.size();
    std::vector<float> w(n, 0.0f);
    float sum = 0.0f;
    for (std::size_t k = 1; k < n; ++k) {
        const glm::vec3 seg = path[k] - path[k - 1];
        // Segments weigh by squared length, so long ones take a larger share of tf.
        // GetNextIterFromPathTF uses the same weights; change both together, or the start position
        // and the next node may belong to different segments.
        w[k] = glm::dot(seg, seg);
    }
    for (float x : w) sum += x;
    float total = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        total += w[k];
        if (sum * tf < total) {
            if (k == 0) return path[0];
            const float along = std::sqrt(sum * tf) - std::sqrt(w[k - 1]) / std::sqrt(w[k]);
            return path[k - 1] + engine::Vec::Normalized(path[k] - path[k - 1]) * along;
        }
    }
    return glm::vec3(0.0f);
}

int32_t PedestrianController::GetNextIterFromPathTF(float tf) const {
    const std::size_t n = path.size();
    if (n == 2) return isPathForward ? 1 : 0;
    float sum = 0.0f;
    std::vector<float> w(n, 0.0f);
    for (std::size_t k = 1; k < n; ++k) {
        const glm::vec3 seg = path[k] - path[k - 1];
        w[k] = glm::dot(seg, seg);
        sum += w[k];
    }
    // Takes segment weights off until the remainder turns negative. Segments of 2 m and 4 m weigh
    // 4 and 16; tf 0.25 gives 5, then 1, then -15, so the start lies in the second segment: next
    // node 2 forward, 1 backward.
    float r = sum * tf;
    for (std::size_t k = 1; k < n; ++k) {
        r -= w[k];
        if (r < 0.0f) return static_cast<int32_t>(isPathForward ? k : k - 1);
    }
    // No segment holds tf, as when all weights are zero; UpdatePathing does not walk while the
    // index is negative.
    return -1;
}

void PedestrianController::SnapToFaceNextPathingNode() {
    const int32_t index = isPathForward ? pathCurrent - 1 : pathCurrent;
    if (index < 0 || index >= static_cast<int32_t>(path.size())) return;
    const glm::vec3 d = path[static_cast<std::size_t>(index)] - transform().position();
    // Standing exactly on the node leaves no direction to look along, so the rotation is kept.
    if (glm::dot(d, d) <= 0.0f) return;
    transform().SetRotation(FlatLook(d, transform().up()));
}

// --- Ground --------------------------------------------------------------------------------------

void PedestrianController::SnapToGround() {
    if (!isGrounded) {
        if (engine::Time::time() - lastGroundingCheck > GROUNDING_CHECK_DELAY) {
            UpdateGroundingInfo();
        } else {
            glm::vec3 p = transform().position();
            // Between probes an ungrounded body sinks at a steady 2.5 m/s.
            p.y -= 2.5f * engine::Time::deltaTime();
            transform().SetPosition(p);
        }
        return;
    }
    const glm::vec3 f = transform().forward();
    const glm::vec3 position = transform().position();
    const float a = glm::dot(f, lastGroundingPoint);
    const float p = glm::dot(f, position) - a;
    const float q = glm::dot(f, nextGroundingPoint) - a;
    // The body has left the stretch between the two probed points, measured along its facing, so a
    // new pair is needed. Passing this test also means q is above zero and t lies in [0, 1).
    if (p < 0.0f || !(p < q)) {
        UpdateGroundingInfo();
        return;
    }
    const float t = p / q;
    // Only the height changes. With the points 0.5 m apart at heights 1.0 and 1.1, a body 0.2 m
    // along gets t = 0.4 and height 1.04.
    transform().SetPosition({position.x, engine::Mathf::Lerp(lastGroundingPoint.y, nextGroundingPoint.y, t), position.z});
    UpdateShadowAndHeading(engine::Vec::Slerp(lastGroundingNormal, nextGroundingNormal, t));
}

void PedestrianController::UpdateGroundingInfo() {
    const float h = CapsuleHeight();
    const std::uint32_t mask = EnvironmentMask();
    const glm::vec3 origin = transform().position() + kUp * h;
    engine::RaycastHit hit;
    // The ray starts one capsule height above the position and reaches 0.2 m below it, so ground
    // slightly above the feet is found too.
    if (engine::Physics::Raycast(origin, -kUp, hit, h + 0.2f, mask)) {
        lastGroundingPoint = hit.point + kUp * 0.1f;
        lastGroundingNormal = hit.normal;
        isGrounded = true;
        // The second probe lies half a metre ahead along the slope just found. Both must hit: if
        // this one misses, isGrounded is taken back below.
        const glm::vec3 ahead = origin + glm::cross(transform().right(), lastGroundingNormal) * 0.5f;
        if (engine::Physics::Raycast(ahead, -kUp, hit, h + 0.2f, mask)) {
            nextGroundingPoint = hit.point + kUp * 0.1f;
            nextGroundingNormal = hit.normal;
            ShowShadow(true);
            return;
        }
    }
    isGrounded = false;
    lastGroundingCheck = engine::Time::time();
    ShowShadow(false);
}

void PedestrianController::UpdateShadowAndHeading(glm::vec3 normal) {
    if (engine::GameObject* s = shadowObject_->get()) s->transform().SetRotation(engine::Quat::LookRotation(normal, kUp));
    heading = glm::cross(transform().right(), normal);
    // Downhill the heading is replaced by the plain facing; SnapToGround brings the height down
    // from its probed points.
    if (heading.y < 0.0f) heading = transform().forward();
}

// --- Turning -------------------------------------------------------------------------------------

void PedestrianController::UpdateTurn(bool shouldBlend) {
    const float dt = engine::Time::deltaTime();
    // Eases the spine's share in and out instead of switching it, so the pose does not snap.
    spineBlendValue = engine::Mathf::SmoothDamp(spineBlendValue, shouldBlend ? 1.0f : 0.0f, spineBlendValueVelocity, 0.1f,
                                                engine::Mathf::Infinity, dt);
    if (!shouldBlendSpine) {
        // At 200 degrees per second a 0.02 s frame turns the whole body by at most 4 degrees.
        transform().SetRotation(engine::Quat::RotateTowards(transform().rotation(), targetRotation, turnSpeed * dt));
        return;
    }
    const glm::quat body = transform().rotation();
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::Transform* element = (*spine_)[i].get();
        const glm::quat animated = element ? element->rotation() : body;
        // Each bone aims only part of the way to the target: for one 40 degrees off, the default
        // rates give 40, 30 and 16 degrees.
        const glm::quat goal = engine::Quat::SlerpUnclamped(body, targetRotation, assistRate[i]);
        spineRotation[i] =
            engine::Quat::RotateTowards(spineRotation[i], goal, turnSpeed * dt * speedRatio[i] * spineBlendValue);
        // With spineBlendValue at 0 this is exactly the animated pose.
        rotations[i] = engine::Quat::SlerpUnclamped(animated, spineRotation[i], blendRatio[i] * spineBlendValue);
    }
    // Written only after all three bones were read, since turning a bone also turns those below it
    // and would spoil their animated rotations.
    for (std::size_t i = 3; i-- > 0;)
        if (engine::Transform* element = (*spine_)[i].get()) element->SetRotation(rotations[i]);
}
