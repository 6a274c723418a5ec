/*
 * Runs a pedestrian as a state machine: Update chooses behaviour and transitions,
 * ApplyStateChanges performs the effects of entering a state, and LateUpdate turns the body.
 * Enabling caches the parts and subscribes to the owning section, whose generate call supplies the
 * random stream, crowd and path, and whose tear-down hands the object back to the world builder.
 * Hits end in Collapse, which replaces the animated body with loose limbs. The end of a crash
 * leads back to Load, which restores the animated body and waits until the path is ready.
 */
#include "world/traffic/PedestrianController.h"

#include "engine/resources/Fields.h"

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/PhysicsTools.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "presentation/AudioManager.h"
#include "skater/Head.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"
#include "world/traffic/CrowdController.h"
#include "world/traffic/PathWalker.h"

using State = PedestrianController::PedestrianState;

namespace {

// Appends to the list, so the pelvis and spine branches can be gathered into one. A null root adds
// nothing, which covers a model lacking one of those bones.
template <class T>
void Collect(engine::Transform* root, std::vector<T*>& out) {
    if (!root) return;
    for (T* c : root->gameObject().GetComponentsInChildren<T>(true)) out.push_back(c);
}

// Velocity of the current skater's movement, or zero when there is no skater or no movement
// component.
glm::vec3 SkaterVelocity() {
    const Skater* s = Skater::Instance;
    const SkateController* m = s ? s->movement.get() : nullptr;
    return m ? m->velocity : glm::vec3(0.0f);
}

}  // namespace

void PedestrianController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "PEDESTRIAN_VIEW_ANGLE", PEDESTRIAN_VIEW_ANGLE);
    engine::Field(v, "WALKING_RAYCAST_DELAY", WALKING_RAYCAST_DELAY);
    engine::Field(v, "GROUNDING_CHECK_DELAY", GROUNDING_CHECK_DELAY);
    engine::Field(v, "hazardLayers", hazardLayers);
    engine::Field(v, "isHostile", isHostile);
    engine::Field(v, "isIndestructable", isIndestructable);
    engine::Field(v, "chaseTarget", chaseTarget);
    engine::Field(v, "requireLineOfSight", requireLineOfSight);
    engine::Field(v, "detectionRange", detectionRange);
    engine::Field(v, "turnSpeed", turnSpeed);
    engine::Field(v, "crowdingMinRange", crowdingMinRange);
    engine::Field(v, "crowdingMaxRange", crowdingMaxRange);
    engine::Field(v, "crowdingCutoffRange", crowdingCutoffRange);
    engine::Field(v, "speed", speed);
    engine::Field(v, "chaseSpeed", chaseSpeed);
    engine::Field(v, "shouldBlendSpine", shouldBlendSpine);
}

// --- Life ----------------------------------------------------------------------------------------

void PedestrianController::Initialise() {
    // OnEnable calls this at each enable. Without the guard the limb lists, which are only
    // appended to, would hold duplicates after the second one.
    if (initialized) return;
    initialized = true;
    engine::Transform& t = transform();
    *rb_ = gameObject().GetComponent<engine::Rigidbody>();
    *bodyCollider_ = gameObject().GetComponent<engine::CapsuleCollider>();
    if (engine::Transform* s = t.Find("Shadow")) *shadowObject_ = &s->gameObject();
    engine::Transform* pelvisT = t.Find("Pelvis");
    engine::Transform* spineT = t.Find("MiddleSpine");
    if (pelvisT) *pelvis_RB_ = pelvisT->gameObject().GetComponent<engine::Rigidbody>();
    if (spineT) *middleSpine_RB_ = spineT->gameObject().GetComponent<engine::Rigidbody>();
    Collect(pelvisT, *limbs_);
    Collect(spineT, *limbs_);
    Collect(pelvisT, *limbCOLs_);
    Collect(spineT, *limbCOLs_);
    *animator_ = gameObject().GetComponentInChildren<engine::Animator>(true);
    (*spine_)[0] = t.Find("MiddleSpine/Head");
    // Without a head the pedestrian shows no moods.
    *head_ = (*spine_)[0] ? (*spine_)[0]->gameObject().GetComponent<Head>() : nullptr;
    canEmote = head_->get() != nullptr;
    (*spine_)[1] = spineT;
    (*spine_)[2] = &t;
    // Records the starting world rotation of head, middle spine and root, in that order. A missing
    // bone takes the root's rotation so that its entry is still valid.
    for (int i = 0; i < spineCount; ++i)
        spineRotation[static_cast<std::size_t>(i)] = (*spine_)[static_cast<std::size_t>(i)]
                                                         ? (*spine_)[static_cast<std::size_t>(i)]->rotation()
                                                         : t.rotation();
    targetRotation = t.rotation();
    // The animator stays off until the Load state switches it on.
    if (engine::Animator* a = animator()) a->SetEnabled(false);
    lastRaycastForwardTime = 0.0f;
}

void PedestrianController::OnEnable() {
    engine::Ref<PedestrianController> self(this);
    crashSetHandler_ = SkateController::onCrashSet.Add([self](SkateController* c, bool value) {
        if (self) self->OnCrashSet(c, value);
    });
    Initialise();
    // A known section means its two callbacks are already registered, so a repeated enable only
    // reloads. The check also matters because Generate detaches the pedestrian, after which the
    // section can no longer be found among its parents. TearDown clears the reference, so the next
    // use registers with its new section.
    if (*section_) {
        ChangeState(State::Load);
        return;
    }
    WorldSection* owner = gameObject().GetComponentInParent<WorldSection>();
    if (!owner) return;
    *section_ = owner;
    owner->OnTearDown([self] {
        if (self) self->TearDown();
    });
    owner->OnGenerate([self](SeededRandom& g) {
        if (self) self->Generate(g);
    });
}

void PedestrianController::OnDisable() {
    SkateController::onCrashSet.Remove(crashSetHandler_);
    // The state is assigned directly, so none of the entry effects in ApplyStateChanges run on an
    // object being disabled; the next enable performs them. The reset event then lets carried
    // items return to their home pose.
    state = State::Load;
    transform().SetLocalScale(glm::vec3(1.0f));
    onReset->Invoke();
}

void PedestrianController::Generate(SeededRandom& sectionRng) {
    // Leaves before drawing from sectionRng, so an inactive pedestrian does not advance the
    // sequence the section passes in.
    if (!gameObject().activeInHierarchy()) return;
    *rng_ = std::make_unique<SeededRandom>(sectionRng.Next());
    if (CrowdController* crowd = gameObject().GetComponentInParent<CrowdController>()) {
        *crowdController_ = crowd;
        crowd->Register(*this);
        *splinePath_ = crowd->path.get();
        isInitPath = false;
        if (crowd->randomiseDirection) startForward = (*rng_)->Next(0, 2) == 0;
    }
    // Only a pedestrian without a path gets a home position; it is read here, before the object
    // leaves its parent.
    if (!splinePath()) homePosition = transform().position();
    ChangeState(State::Load);
    engine::Transform* parent = transform().parent();
    // The pedestrian is about to leave this parent and move by itself, so the parent's walker has
    // nothing left to carry.
    if (parent)
        if (auto* walker = parent->gameObject().GetComponent<PathWalker>()) walker->SetEnabled(false);
    // Taken before detaching, while the parent is still known. The pedestrian adopts the parent's
    // heading and drops its own rotation relative to it.
    const glm::quat rotation = parent ? parent->rotation() : transform().rotation();
    // Free of the section's hierarchy; the section's tear-down brings it back to the prop pool.
    transform().SetParent(nullptr);
    transform().SetRotation(rotation);
    targetRotation = rotation;
    // Setting the root rotation has turned the bones as well, so their stored rotations are read
    // again; the old ones would describe the former heading.
    for (std::size_t i = 0; i < spine_->size(); ++i)
        if ((*spine_)[i]) spineRotation[i] = (*spine_)[i]->rotation();
}

void PedestrianController::TearDown() {
    // Reverses DisableCollision, and the capsule part of Collapse, so that the next user of the
    // object starts with working collisions. The references are cleared before the object is
    // handed to the builder.
    if (engine::Rigidbody* rb = rb_->get()) rb->SetDetectCollisions(true);
    if (engine::CapsuleCollider* c = bodyCollider_->get()) c->SetEnabled(true);
    *section_ = nullptr;
    *crowdController_ = nullptr;
    *splinePath_ = nullptr;
    isInitPath = false;
    path.clear();
    pathCurrent = 0;
    if (WorldBuilder* builder = WorldBuilder::instance) builder->DespawnProp(&gameObject());
}

// --- States --------------------------------------------------------------------------------------

void PedestrianController::ChangeState(State s) {
    // There is no test for an unchanged state: entering the current state again repeats its entry
    // effects and restarts stateTime.
    nextState = s;
    ApplyStateChanges();
}

void PedestrianController::PushState(State s) {
    // Remembers the interrupted state for PopState. NearMiss uses this to go from Pathing to
    // Shocked and back.
    stateStack.push_back(state);
    ChangeState(s);
}

void PedestrianController::PopState() {
    // The stack must not be empty here, since back() on an empty vector is undefined. TryPopState
    // makes that check for callers that cannot be sure.
    const State s = stateStack.back();
    stateStack.pop_back();
    ChangeState(s);
}

void PedestrianController::TryPopState() {
    if (!stateStack.empty()) PopState();
}

float PedestrianController::stateTime() const { return engine::Time::time() - stateChangeTime; }

void PedestrianController::SetPath(engine::Spline* spline) {
    *splinePath_ = spline;
    // While a path is set and this flag is false, UpdateActivationWindow keeps the object active
    // wherever the skater is.
    isInitPath = false;
}

void PedestrianController::ClearPath() {
    *splinePath_ = nullptr;
    isInitPath = false;
    path.clear();
    pathCurrent = 0;
}

void PedestrianController::ApplyStateChanges() {
    // Must come before state is overwritten, as it compares the old state with the new one.
    // Leaving Hit brings back the shadow that entering it hid.
    if (state == State::Hit && nextState != State::Hit) ShowShadow(true);
    state = nextState;
    SeededRandom* g = rng();
    // Picks one of the animation variants. Before Generate has supplied a random stream, the first
    // variant is used.
    const auto draw3 = [g] { return static_cast<std::size_t>(g ? g->Next(0, 3) : 0); };
    const auto mood = [this](Head::FaceState face) {
        if (Head* h = canEmote ? head_->get() : nullptr) h->SetMood(face);
    };
    switch (state) {
        case State::Load:
            // Counterpart of Collapse: animator and capsule come back on, while the limbs are
            // stilled and their colliders switched off, so the animation owns the pose again.
            if (engine::Animator* a = animator()) a->SetEnabled(true);
            if (engine::CapsuleCollider* c = bodyCollider_->get()) c->SetEnabled(true);
            PhysicsTools::SetLimbState(*limbs_, true, glm::vec3(0.0f), false, false);
            for (engine::Collider* c : *limbCOLs_) c->SetEnabled(false);
            break;
        case State::Pathing:
        case State::Investigating:
        case State::Crowding: mood(Head::FaceState::Happy); break;
        case State::Shocked:
            mood(Head::FaceState::Shock);
            SetAnimatorTrigger(ANIMATION_SHOCK[draw3()]);
            if (isStationary()) SetAnimatorBool(ANIMATION_FLAG_STATIONARY, false);
            DropItems();
            break;
        case State::Concerned:
            mood(Head::FaceState::Shock);
            SetAnimatorTrigger(ANIMATION_CONCERNED);
            if (isStationary()) SetAnimatorBool(ANIMATION_FLAG_STATIONARY, false);
            DropItems();
            break;
        case State::Laughing:
            SetAnimatorTrigger(ANIMATION_LAUGHING[draw3()]);
            if (isStationary()) SetAnimatorBool(ANIMATION_FLAG_STATIONARY, false);
            DropItems();
            break;
        case State::Attack:
        case State::Chasing: DropItems(); break;
        case State::Hit:
            mood(Head::FaceState::Shock);
            ShowShadow(false);
            break;
        default: break;
    }
    stateChangeTime = engine::Time::time();
}

void PedestrianController::OnAnimationStateEnter(const engine::AnimatorStateInfo& info, int) {
    // The walk animation starting during a shock marks the end of the shock, and the pushed state
    // resumes. In other states, or with an empty stack, nothing happens.
    if (info.IsName(ANIMATION_STATE_WALK) && state == State::Shocked) TryPopState();
}

// --- Frame ---------------------------------------------------------------------------------------

void PedestrianController::Update() {
    const Skater* skater = Skater::Instance;
    if (!initialized || !skater) return;
    const bool crashed = skater->movement && skater->movement->isCrashed();
    switch (state) {
        case State::Load: {
            const CrowdController* crowd = crowdController();
            const engine::Spline* crowdPath = crowd ? crowd->path.get() : nullptr;
            // Waits for an owning section and, if the crowd has a path, for that spline to be
            // initialised. A pedestrian without a crowd path only needs the section.
            if (section() && (!crowdPath || crowdPath->isInitialized())) ChangeState(State::Pathing);
            break;
        }
        case State::Pathing:
            // A crash takes priority over hostility and near misses. The break leaves only the
            // switch, so the animator flag at the end is still updated this frame.
            if (crashed) {
                ChangeState(State::Crowding);
                break;
            }
            // Either call may change the state, yet the movement below still runs once more in
            // this frame.
            if (isHostile) HostileTracking(crashed);
            else NearMiss(crashed);
            if (isStationary()) UpdateStationary();
            else UpdatePathing();
            break;
        case State::Investigating: UpdateWalkToPoint(); break;
        case State::Crowding: Crowding(); break;
        case State::Shocked:
        case State::Attack: TurnToTarget(RiderPelvis()); break;
        case State::Concerned:
        case State::Laughing:
            ShouldCrowd(crashed);
            TurnToTarget(RiderPelvis());
            break;
        case State::Chasing:
            // Tracking comes first so that UpdateWalkToPoint heads for the rider's position of
            // this frame instead of the last one.
            if (isHostile) HostileTracking(crashed);
            UpdateWalkToPoint();
            break;
        default: break;
    }
    SetAnimatorBool(ANIMATION_SKATER_CRASHED, crashed);
}

void PedestrianController::LateUpdate() {
    // The flag is true for the states in which Update can walk the pedestrian and false for those
    // in which it only turns on the spot. Load and Hit are left out, so a collapsed body is not
    // turned.
    switch (state) {
        case State::Pathing:
        case State::Investigating:
        case State::Crowding:
        case State::Chasing: UpdateTurn(true); break;
        case State::Shocked:
        case State::Concerned:
        case State::Laughing:
        case State::Attack: UpdateTurn(false); break;
        default: break;
    }
}

void PedestrianController::NearMiss(bool crashed) {
    const Skater* skater = Skater::Instance;
    if (crashed || !skater) return;
    const glm::vec3 toSkater = skater->transform().position() - transform().position();
    // Compares squares to avoid a root: 225 is a distance of 15. A skater offset by 9 and 12 gives
    // 81 + 144 = 225 and is just too far.
    if (glm::dot(toSkater, toSkater) >= 225.0f) return;
    // Without a head the body's forward axis stands for where the pedestrian looks.
    const engine::Transform* head = (*spine_)[0].get();
    const glm::vec3 look = head ? head->forward() : transform().forward();
    // A positive dot product means the skater is in the half-space ahead of the look direction.
    // Pushing keeps the present state for the return after the shock.
    if (glm::dot(engine::Vec::Normalized(toSkater), look) > 0.0f) PushState(State::Shocked);
}

void PedestrianController::HostileTracking(bool crashed) {
    // Pathing is the fallback, so a chaser that no longer notices the rider goes back to walking
    // its path.
    State s = State::Pathing;
    const glm::vec3 pelvisPos = RiderPelvis();
    // The range is measured along the world z axis only; sideways distance does not count.
    if (std::abs(transform().position().z - pelvisPos.z) <= detectionRange) {
        bool noticed = true;
        if (!crashed && requireLineOfSight) {
            const glm::vec3 d =
                engine::Vec::Normalized(engine::Vec::ProjectOnPlane(pelvisPos - transform().position(), transform().up()));
            // Both vectors have length 1, so their dot product is the cosine of the angle between
            // them, and PEDESTRIAN_VIEW_ANGLE is compared as a cosine. A value of 0.5 would notice
            // the rider up to 60 degrees to either side. Height is removed first by the
            // projection.
            noticed = glm::dot(d, transform().forward()) > PEDESTRIAN_VIEW_ANGLE;
        }
        if (noticed) {
            s = State::Attack;
            if (chaseTarget) {
                targetPoint = pelvisPos;
                s = State::Chasing;
            }
            TurnToTarget(pelvisPos);
        }
    }
    // Tracking runs each frame, so an unchanged state is not entered again; that would repeat
    // DropItems and restart stateTime.
    if (s != state) ChangeState(s);
}

bool PedestrianController::ClearLineToRider(glm::vec3& d) const {
    // Starts at half the capsule's height, 0.9 above the root for the fallback height of 1.8, so
    // the ray does not skim the ground. The vector to the rider is written to d even when the line
    // is blocked, and callers use it for their range tests.
    const glm::vec3 middle = transform().position() + transform().up() * (CapsuleHeight() * 0.5f);
    d = RiderPelvis() - middle;
    const float length = glm::length(d);
    // Guards the division below; a rider at the very same point counts as visible.
    if (length <= 0.0f) return true;
    return !engine::Physics::Raycast(middle, d / length, length, EnvironmentMask());
}

void PedestrianController::Crowding() {
    glm::vec3 d(0.0f);
    const bool clear = ClearLineToRider(d);
    const float sqr = glm::dot(d, d);
    SetAnimatorBool(ANIMATION_MIN_CROWD_DISTANCE, sqr < crowdingMinRange * crowdingMinRange);
    // Approaching goes on only between the minimum and maximum range with a clear line. Too near,
    // too far or blocked, the pedestrian stops and reacts instead.
    if (sqr > crowdingMaxRange * crowdingMaxRange || sqr < crowdingMinRange * crowdingMinRange || !clear) {
        RandomCrashReaction();
        return;
    }
    Walk(engine::Vec::Normalized(d));
}

void PedestrianController::ShouldCrowd(bool crashed) {
    if (!crashed) {
        ChangeState(State::Pathing);
        return;
    }
    glm::vec3 d(0.0f);
    const bool clear = ClearLineToRider(d);
    const float sqr = glm::dot(d, d);
    // Returning to the crowd uses the cutoff, not the maximum. With a cutoff of 8 and a maximum of
    // 10, a pedestrian at 9 keeps approaching if it already was, and keeps reacting otherwise, so
    // it does not flip between the two at one boundary.
    if (sqr > crowdingCutoffRange * crowdingCutoffRange || sqr < crowdingMinRange * crowdingMinRange || !clear) return;
    ChangeState(State::Crowding);
}

void PedestrianController::RandomCrashReaction() {
    // A draw of 0 to 2 gives Concerned and a higher one Laughing; without a random stream the
    // result is Concerned.
    const int32_t r = rng() ? rng()->Next(0, 5) : 0;
    ChangeState(r <= 2 ? State::Concerned : State::Laughing);
}

void PedestrianController::OnCrashSet(SkateController* controller, bool value) {
    if (value) {
        const Skater* skater = controller ? controller->gameObject().GetComponentInParent<Skater>(true) : nullptr;
        // Only the player's crash draws a crowd, and a pedestrian already knocked down stays down.
        if (skater && skater->isPlayer() && state != State::Hit) ChangeState(State::Crowding);
        return;
    }
    // The end of a crash applies to a Hit pedestrian too: Load restores its animated body, the
    // path is set up afresh and the reset event returns carried items.
    ChangeState(State::Load);
    isInitPath = false;
    onReset->Invoke();
}

// --- Hits ----------------------------------------------------------------------------------------

void PedestrianController::OnTriggerEnter(engine::Collider& other) {
    const int layer = other.gameObject().layer();
    // Trigger volumes are ignored except on the push layer, where a trigger can also knock the
    // pedestrian over.
    if (other.isTrigger() && layer != PUSH_LAYER) return;
    // Each layer is one bit of the mask: layer 9 tests bit 512. Layers have to stay within 0 to 31
    // for the shift to be valid.
    if ((hazardLayers & (1u << static_cast<unsigned>(layer))) == 0) return;
    const engine::Rigidbody* body = other.gameObject().GetComponent<engine::Rigidbody>();
    if (!body) return;
    const bool canFall = state != State::Hit && !isIndestructable;
    if (layer == PUSH_LAYER) {
        // Points from the other body towards the pedestrian, with 1.5 times the skater's speed as
        // its length: a skater at 4 gives 6. Without a skater it is zero.
        const glm::vec3 force = engine::Vec::Normalized(transform().position() - body->position()) *
                                glm::length(SkaterVelocity()) * 1.5f;
        if (canFall) Collapse(force, true);
        if (AudioManager::instance) AudioManager::instance->PlaySoundEffect(SoundType::HitFlesh);
    }
    const glm::vec3 velocity = layer == SKATER_LAYER_A || layer == SKATER_LAYER_B ? SkaterVelocity() : body->velocity();
    // The state is read again instead of reusing canFall, because the push above may already have
    // caused a collapse. A second one would raise onHit again and replace the push velocity of the
    // limbs with zero.
    if (state != State::Hit && !isIndestructable) Collapse(velocity, false);
}

void PedestrianController::Hit(glm::vec3 force, bool useForce) {
    if (state == State::Hit || isIndestructable) return;
    Collapse(force, useForce);
}

void PedestrianController::Collapse(glm::vec3 force, bool useForce) {
    // Listeners are told before the state changes, so they still see what the pedestrian was doing
    // when it was struck.
    onHit->Invoke();
    ChangeState(State::Hit);
    // The animator has to let go of the bones before the limb bodies can move them, and the
    // capsule makes way for the limb colliders enabled below.
    if (engine::Animator* a = animator()) a->SetEnabled(false);
    if (engine::CapsuleCollider* c = bodyCollider_->get()) c->SetEnabled(false);
    // Without useForce the limbs fall from rest. The vector itself is still passed on to the
    // detach listeners at the end.
    const glm::vec3 velocity = useForce ? force : glm::vec3(0.0f);
    PhysicsTools::SetLimbState(*limbs_, false, velocity, true, true);
    // A kinematic body drops the velocity it is given, so it is given again once dynamic.
    for (engine::Rigidbody* limb : *limbs_) limb->SetVelocity(velocity);
    for (engine::Collider* c : *limbCOLs_) c->SetEnabled(true);
    onDetachDetachables->Invoke(force, useForce);
}

void PedestrianController::DisableCollision() {
    // Load switches only the capsule back on; the body's collision detection returns in TearDown.
    if (engine::Rigidbody* rb = rb_->get()) rb->SetDetectCollisions(false);
    if (engine::CapsuleCollider* c = bodyCollider_->get()) c->SetEnabled(false);
}

void PedestrianController::UpdateActivationWindow() {
    const Skater* skater = Skater::Instance;
    const Rider* rider = skater ? skater->rider.get() : nullptr;
    const engine::Transform* pelvisT = rider ? rider->pelvis.get() : nullptr;
    if (!pelvisT) return;
    const engine::Rigidbody* spine = middleSpine_RB_->get();
    // After a collapse the loose spine body can move away from the root, so its position decides
    // whether the pedestrian is still within the window.
    const float z = spine ? spine->transform().position().z : transform().position().z;
    const float pz = pelvisT->position().z;
    const bool inWindow = z > pz - MAX_BEHIND && z < pz + MAX_AHEAD;
    // A pedestrian whose path is still to be set up stays active outside the window. Changing the
    // active state goes through OnDisable or OnEnable, so leaving the window also resets the
    // pedestrian.
    const bool active = inWindow || (splinePath() && !isInitPath);
    if (gameObject().activeSelf() != active) gameObject().SetActive(active);
}

// --- Helpers -------------------------------------------------------------------------------------

float PedestrianController::CapsuleHeight() const {
    const engine::CapsuleCollider* c = bodyCollider_->get();
    return c ? c->height() : 1.8f;
}

glm::vec3 PedestrianController::RiderPelvis() const {
    const Skater* skater = Skater::Instance;
    const Rider* rider = skater ? skater->rider.get() : nullptr;
    const engine::Transform* pelvisT = rider ? rider->pelvis.get() : nullptr;
    // Falls back from the rider's pelvis to the skater's root and finally to the pedestrian's own
    // position, so callers get a usable point without a skater.
    if (pelvisT) return pelvisT->position();
    return skater ? skater->transform().position() : transform().position();
}

std::uint32_t PedestrianController::EnvironmentMask() {
    const GameManager* gm = GameManager::instance;
    // The game manager's skater is preferred over the global one. With neither, the mask is 0,
    // which selects no layer, so nothing can block the line to the rider.
    const Skater* skater = gm && gm->skater ? gm->skater.get() : Skater::Instance;
    const SkateController* m = skater ? skater->movement.get() : nullptr;
    return m ? m->environmentMask : 0u;
}

bool PedestrianController::WalkPlaying() const {
    const engine::Animator* a = animator();
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(ANIMATION_STATE_WALK);
}

void PedestrianController::SetAnimatorBool(std::string_view name, bool value) const {
    if (engine::Animator* a = animator()) a->SetBool(name, value);
}

void PedestrianController::SetAnimatorTrigger(std::string_view name) const {
    if (engine::Animator* a = animator()) a->SetTrigger(name);
}

void PedestrianController::ShowShadow(bool on) const {
    // Switches the whole child object, not just its renderer; a model without that child is left
    // alone.
    if (engine::GameObject* s = shadowObject_->get()) s->SetActive(on);
}
