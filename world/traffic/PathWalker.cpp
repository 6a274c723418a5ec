/*
 * Moves an object along a spline by advancing a distance each physics step and turning that
 * distance into a pose. Play restores the start pose recorded in Awake. The first step with a
 * ready spline then runs Init, which measures where the object stands relative to the curve. Later
 * steps rely on that offset and distance, so changing the path or disabling the object clears
 * isInit and has them measured again.
 */
#include "world/traffic/PathWalker.h"

#include "engine/resources/Fields.h"

#include "core/GameManager.h"
#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/math/Noise.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "world/traffic/IUngroundable.h"

void PathWalker::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "path", path);
    engine::Field(v, "startForward", startForward);
    engine::Field(v, "moveType", moveType);
    engine::Field(v, "speed", speed);
    engine::Field(v, "playOnEnable", playOnEnable);
    engine::Field(v, "flipDirectionOnReverse", flipDirectionOnReverse);
    engine::Field(v, "turnSpeed", turnSpeed);
}

void PathWalker::Awake() {
    *rb_ = gameObject().GetComponent<engine::Rigidbody>();
    startPosition = transform().position();
    startRotation = transform().rotation();
    engine::Ref<PathWalker> self(this);
    IUngroundable::ListenInParents(transform(), [self] {
        if (self) self->Stop();
    });
}

void PathWalker::OnEnable() {
    if (!isPlaying && playOnEnable) Play();
}

void PathWalker::OnDisable() {
    isPlaying = false;
    isInit = false;
}

void PathWalker::Play() {
    isPlaying = true;
    transform().SetPositionAndRotation(startPosition, startRotation);
    pathDistance = startPathDistance;
}

void PathWalker::SetPath(engine::Spline* spline) {
    path = spline;
    isInit = false;
}

void PathWalker::SetCallbacks(MoveCallback move) { *move_ = std::move(move); }

void PathWalker::Init(engine::Spline& spline) {
    const engine::Transform& curve = spline.transform();
    const glm::vec3 former = transform().position();
    // The nearest point is searched in the curve's local space, so the world position is converted
    // first. What separates the object from that point becomes offset, which FixedUpdate adds
    // back, so the object travels beside the curve at its original spacing.
    const glm::vec3 local = curve.InverseTransformPoint(former);
    const float tf = spline.GetNearestPointTF(local);
    const glm::vec3 point = spline.GetLocalPoint(tf);
    transform().SetPosition(curve.TransformPoint(point));
    transform().SetRotation(spline.GetLocalOrientation(tf, !isForward) * curve.rotation());
    offset = local - point;
    wanderOffset = former.z;
    pathDistance = spline.TFToDistance(tf);
    if (startPathDistance < 0.0f) startPathDistance = pathDistance;
    isForward = startForward;
    isInit = true;
}

void PathWalker::FixedUpdate() {
    // "While the game runs": without a game manager (tools, tests) the walker always runs.
    if (const GameManager* gm = GameManager::instance; gm && !gm->gameStartedAndIntroOver) return;
    engine::Spline* spline = path.get();
    if (!spline || !spline->isInitialized()) return;
    if (!isInit) Init(*spline);
    if (!isPlaying) return;
    const float dt = engine::Time::fixedDeltaTime();
    const float length = spline->length();
    // The clamp makes the end tests below exact: at length 10, a step from 9.99 to 10.01 is stored
    // as exactly 10.
    pathDistance = std::clamp(pathDistance + (isForward ? speed : -speed) * dt, 0.0f, length);

    const float n = engine::Mathf::PerlinNoise((engine::Time::time() + wanderOffset) * 0.3f, 0.0f);
    // Noise of 0 to 1 becomes -1 to 1, so 0.75 gives a shift of 0.5 along the curve's local x
    // axis.
    const float w = 2.0f * n - 1.0f;
    const float tf = spline->DistanceToTF(pathDistance);
    const engine::Transform& curve = spline->transform();
    const glm::vec3 position =
        curve.TransformPoint(spline->GetLocalPointFast(tf) + offset + glm::vec3(w, 0.0f, 0.0f) + GROUND_OFFSET);
    const bool reversed = (!flipDirectionOnReverse && !startForward) || !isForward;
    const glm::quat target = spline->GetLocalOrientation(tf, reversed) * curve.rotation();

    // A callback takes precedence over the body and the transform. It receives the final target
    // rotation, without the turnSpeed limit that the other two branches apply; at 360 degrees per
    // second and a 0.02 s step they turn at most 7.2 degrees.
    if (*move_) {
        (*move_)(position, target);
    } else if (engine::Rigidbody* rb = rb_->get()) {
        rb->MovePosition(position);
        rb->MoveRotation(engine::Quat::RotateTowards(rb->rotation(), target, turnSpeed * dt));
    } else {
        transform().SetPosition(position);
        transform().SetRotation(engine::Quat::RotateTowards(transform().rotation(), target, turnSpeed * dt));
    }

    if (pathDistance == 0.0f || pathDistance == length) {
        switch (moveType) {
            case MoveType::Once: playOnEnable = false; break;
            case MoveType::PingPong: isForward = !isForward; break;
            case MoveType::Loop: pathDistance = isForward ? 0.0f : length; break;
        }
    }
}
