/*
 * Poses the board under a riding skater and hands it to the physics on a crash. Awake finds the
 * parts, ConfigureSkin derives the foot anchors' rest positions, and UpdatePosition then moves the
 * board first and lets the anchors chase their goals. SetTurn has no effect before LoadSkin. Crash
 * and Reset are opposites: one makes the rigid body dynamic and leaves the mount, the other makes
 * it kinematic again so that the animation can drive the transform.
 */
#include "skater/Board.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Fields.h"
#include "core/GameData.h"
#include "presentation/AudioMaterialManager.h"
#include "presentation/ParticleFX.h"
#include "shop/BoardSkin.h"
#include "skater/BoardRiderAttachment.h"
#include "skater/BoardToggle.h"
#include "skater/Skater.h"
#include "skater/TrickController.h"

namespace {
constexpr float kDeg = 57.29578f;
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
}  // namespace

// Copies the authored setup only. The loaded flag, timers, foot velocities and handler ids start
// at their defaults, so a clone needs its own LoadSkin before its trucks turn.
Board::Board(const Board& other)
    : Serializable(other),
      bGhost(other.bGhost),
      grindSparks(other.grindSparks),
      jumpTime(other.jumpTime),
      groundedFX(other.groundedFX),
      groundedFXPos(other.groundedFXPos),
      wheelEffectPrefab(other.wheelEffectPrefab),
      ikTargetFootOffset(other.ikTargetFootOffset),
      animationTarget_(other.animationTarget_),
      footAnimationTargetFront_(other.footAnimationTargetFront_),
      footAnimationTargetBack_(other.footAnimationTargetBack_),
      frontTruck_(other.frontTruck_),
      rearTruck_(other.rearTruck_),
      frontTruckOffset_(other.frontTruckOffset_),
      rearTruckOffset_(other.rearTruckOffset_),
      truckHeight_(other.truckHeight_),
      deckHeight_(other.deckHeight_),
      frontFootOffset_(other.frontFootOffset_),
      rearFootOffset_(other.rearFootOffset_) {}

// Visits the authored settings; the parts found in Awake and the running state are left out.
void Board::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "animationTarget", animationTarget_);
    engine::Field(v, "footAnimationTargetFront", footAnimationTargetFront_);
    engine::Field(v, "footAnimationTargetBack", footAnimationTargetBack_);
    engine::Field(v, "frontTruck", frontTruck_);
    engine::Field(v, "rearTruck", rearTruck_);
    engine::Field(v, "frontTruckOffset", frontTruckOffset_);
    engine::Field(v, "rearTruckOffset", rearTruckOffset_);
    engine::Field(v, "truckHeight", truckHeight_);
    engine::Field(v, "deckHeight", deckHeight_);
    engine::Field(v, "frontFootOffset", frontFootOffset_);
    engine::Field(v, "rearFootOffset", rearFootOffset_);
    engine::Field(v, "ikTargetFootOffset", ikTargetFootOffset);
    engine::Field(v, "jumpTime", jumpTime);
    engine::Field(v, "bGhost", bGhost);
    engine::Field(v, "grindSparks", grindSparks);
    engine::Field(v, "groundedFX", groundedFX);
    engine::Field(v, "groundedFXPos", groundedFXPos);
    engine::Field(v, "wheelEffectPrefab", wheelEffectPrefab);
}

void Board::Awake() {
    engine::Transform& xf = transform();
    rBody_ = gameObject().GetComponent<engine::Rigidbody>();
    skater_ = gameObject().GetComponentInParent<Skater>(true);
    deckRoot_ = xf.Find("Deck");
    footIKFront_ = xf.Find("FrontFoot");
    footIKRear_ = xf.Find("RearFoot");
    audioMaterial = gameObject().GetComponentInChildren<AudioMaterialManager>(true);
    // The anchors' authored rotations become their rest rotations. Their rest positions come
    // later, from ConfigureSkin.
    if (auto* f = footIKFront_.get()) footIKFrontRot = f->localRotation();
    if (auto* r = footIKRear_.get()) footIKBackRot = r->localRotation();
}

void Board::UpdatePosition(float step) {
    jumpTimeRemaining = std::max(0.0f, jumpTimeRemaining - step);
    engine::Transform& xf = transform();
    // The board moves before the feet because FollowTarget works out the rest goals from the
    // board's new pose.
    if (const engine::Transform* target = animationTarget_.get())
        xf.SetPositionAndRotation(target->position(), target->rotation());
    bool followAnimation = false;
    if (const Skater* s = skater_.get()) {
        const TrickController* tricks = s->gameObject().GetComponent<TrickController>();
        const TrickController::TrickState* active = tricks ? tricks->activeTrick() : nullptr;
        // A trick that tracks the feet decides at once; with no trick, or one that does not track
        // them, the controller's coverFace flag decides.
        if (active && active->trick && active->trick->trackFeet)
            followAnimation = true;
        else if (const SkateController* m = s->movement.get())
            followAnimation = m->coverFace;
    }
    // Each foot has its own velocity, since SmoothDamp carries it from one step to the next.
    FollowTarget(footIKFront_.get(), footAnimationTargetFront_.get(), followAnimation, footIKFrontPos, footIKFrontRot,
                 leftFootVelocity_, step);
    FollowTarget(footIKRear_.get(), footAnimationTargetBack_.get(), followAnimation, footIKBackPos, footIKBackRot,
                 rightFootVelocity_, step);
}

void Board::FollowTarget(engine::Transform* anchor, const engine::Transform* animated, bool followAnimation,
                         glm::vec3 restPos, glm::quat restRot, glm::vec3& velocity, float step) {
    if (!anchor) return;
    const engine::Transform& xf = transform();
    // The rest pose is local to the board and is turned into a world pose here; it stays the goal
    // when the animated bone is missing.
    glm::vec3 position = xf.TransformPoint(restPos);
    glm::quat rotation = xf.rotation() * restRot;
    if (followAnimation && animated) {
        position = animated->position();
        rotation = animated->rotation();
    }
    // The anchors are children of the board and have already moved with it, so the smoothing only
    // closes the gap that is left. The infinite limit leaves the speed uncapped.
    anchor->SetPosition(engine::Vec::SmoothDamp(anchor->position(), position, velocity, IK_TARGET_TRANSLATE_SMOOTH,
                                                 std::numeric_limits<float>::infinity(), step));
    // The step sets the share of the remaining turn: 0.02 gives 0.02 * 20 = 0.4, and 0.05 reaches
    // the goal at once.
    anchor->SetRotation(engine::Quat::Lerp(anchor->rotation(), rotation, step * IK_TARGET_ROTATE_SPEED));
}

void Board::SetTurn(float turnRate) {
    if (!loaded) return;
    // Half the wheelbase is 0.3, so a turn rate of 0.09 gives 0.3 radians: the front truck turns
    // about 17.2 degrees and the rear one the same amount the other way.
    const float a = turnRate / (WHEELBASE * 0.5f);  // radians
    if (auto* t = frontTruck_.get()) t->SetLocalRotation(engine::Quat::AngleAxis(a * kDeg, kUp));
    if (auto* t = rearTruck_.get()) t->SetLocalRotation(engine::Quat::AngleAxis(-a * kDeg, kUp));
    // The roll is smaller than the truck angle because the tangent is halved: for a = 0.3,
    // atan(-0.309 * 0.5) is about -8.8 degrees around the forward axis.
    if (auto* d = deckRoot_.get())
        d->SetLocalRotation(engine::Quat::AngleAxis(std::atan(std::tan(-a) * KINGPIN_ANGLE_SIN) * kDeg, kForward));
}

void Board::Jump(float crouch) {
    (void)crouch;
    // A second jump before the timer has run out starts it again from the full time.
    jumpTimeRemaining = jumpTime;
}

void Board::LoadSkin() {
    if (auto* skin = gameObject().GetComponent<BoardSkin>(); skin && GameData::IsLoaded()) skin->LoadSavedBoard();
    // Set even when there is no BoardSkin or the profile is not loaded, so the template's trucks
    // can turn too.
    loaded = true;
}

void Board::ConfigureSkin() {
    if (const auto* skin = gameObject().GetComponent<BoardSkin>()) {
        // The deck's height is its thickness above the deck root.
        const float root = skin->deckRoot ? skin->deckRoot->localPosition().y : 0.0f;
        // A deck root at 0.1 with a deck 0.05 high puts the top at 0.15.
        deckHeight_ = root + skin->deck.height;
        frontFootOffset_ = skin->deck.frontFootOffset;
        rearFootOffset_ = skin->deck.rearFootOffset;
        // A truck point the skin lacks leaves the current one in use.
        if (skin->frontTruck) frontTruck_ = skin->frontTruck;
        if (skin->rearTruck) rearTruck_ = skin->rearTruck;
    }
    // Both foot offsets are distances from the middle, so the rear one is subtracted. With a
    // height of 0.15, offsets of 0.2 and no extra offset, the anchors rest at z = 0.2 and z =
    // -0.2, both at y = 0.15.
    const glm::vec3 base = kUp * deckHeight_ + ikTargetFootOffset;
    footIKFrontPos = base + kForward * frontFootOffset_;
    footIKBackPos = base - kForward * rearFootOffset_;
    if (auto* f = footIKFront_.get()) f->SetLocalPosition(footIKFrontPos);
    if (auto* r = footIKRear_.get()) r->SetLocalPosition(footIKBackPos);
    if (Skater* s = skater_.get())
        for (BoardRiderAttachment* a : gameObject().GetComponentsInChildren<BoardRiderAttachment>(true))
            a->target = &s->transform();
    PlaceWheelEffects();
}

void Board::Reset(engine::Transform* spawn) {
    engine::Transform& xf = transform();
    // Without a spawn the current parent stays, and the local pose is still cleared below.
    if (spawn) xf.SetParent(spawn, true);
    if (auto* b = rBody_.get()) {
        // Ends a crash flight: left-over motion is cleared so that it cannot carry into the ride.
        b->SetIsKinematic(true);
        b->SetVelocity(glm::vec3(0.0f));
        b->SetAngularVelocity(glm::vec3(0.0f));
        b->SetDetectCollisions(false);
        b->SetInterpolation(engine::Rigidbody::Interpolation::None);
    }
    // Reparenting kept the world pose, so the local pose is cleared afterwards to snap the board
    // onto its mount.
    xf.SetLocalRotation(glm::quat(1, 0, 0, 0));
    xf.SetLocalPosition(glm::vec3(0.0f));
    xf.SetLocalScale(glm::vec3(1.0f));
    if (Skater* s = skater_.get())
        if (SkateController* m = s->movement.get()) m->SetIKTargets(footIKFront_.get(), footIKRear_.get());
    for (BoardToggle* t : gameObject().GetComponentsInChildren<BoardToggle>(true)) t->Reset();
    // Undoes the disabling done by Detach.
    SetEnabled(true);
}

void Board::Detach() {
    transform().SetParent(nullptr, true);
    SetEnabled(false);
}

void Board::Crash(glm::vec3 v, SkateController::CrashType crashType) {
    // Leaves the mount first, so the skater's movement no longer carries the board along.
    Detach();
    // A velocity of (2, -3, 4) becomes (2, 0, 4), which is then scaled to (0.4, 0, 0.8) for a skid
    // or (3, 0, 6) otherwise.
    v.y = std::max(v.y, 0.0f);
    if (auto* b = rBody_.get()) {
        // The body must be dynamic before the velocity and impulse are applied, because a
        // kinematic body does not respond to forces.
        b->SetIsKinematic(false);
        b->SetInterpolation(engine::Rigidbody::Interpolation::Interpolate);
        b->SetDetectCollisions(true);
        b->SetVelocity(v * (crashType == SkateController::CrashType::Skid ? 0.2f : 1.5f));
        // Adds to the velocity just set; as an impulse it is divided by the mass, so a heavier
        // board rises less.
        b->AddForce(kUp * CRASH_UP_IMPULSE, engine::ForceMode::Impulse);
    }
}
