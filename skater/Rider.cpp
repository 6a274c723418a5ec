/*
 * Switches the rider's body between an animated pose and a free ragdoll, and runs what follows a
 * crash. `Awake` gathers limbs and rest pose, and `Start` makes the limbs kinematic and hooks up
 * the jump and pickup handlers. `Crash` sets the limbs free through `EjectRagdoll`, which also
 * starts `Twist`. From then on `Update` checks the limbs each frame and, on coming to rest, either
 * raises `onBecameRested` or starts `RollAround` and the stars. `Reset` undoes all this and needs
 * the pose that `Awake` stored.
 */
#include "skater/Rider.h"

#include "core/GameData.h"
#include "core/PhysicsTools.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "engine/math/Quat.h"
#include "presentation/AudioManager.h"
#include "presentation/AudioZone.h"
#include "presentation/FXManager.h"
#include "presentation/ParticleFX.h"
#include "replay/SkaterReplayManager.h"
#include "shop/Costume.h"
#include "world/SkaterThemeInfo.h"
#include "skater/AttachPoint.h"
#include "skater/CrashEffectPickup.h"
#include "skater/IKController.h"
#include "skater/LookAtConstraint.h"
#include "skater/PickupManager.h"
#include "skater/RiderBone.h"
#include "skater/RiderHead.h"
#include "skater/RiderLookAt.h"
#include "skater/Skater.h"
#include "skater/SkaterAttachable.h"

namespace {

const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};

// Searches depth first: each child is tested before its own descendants, and the first match wins.
// The root's own name is not tested, and null means no match.
engine::Transform* FindDeep(engine::Transform& root, std::string_view name) {
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        if (child->gameObject().name() == name) return child;
        if (engine::Transform* found = FindDeep(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Only tuning, effects and the ghost flag are copied. Limb pointers, bone references and handler
// ids keep their defaults, so a clone neither moves the original's bodies nor removes its
// handlers.
Rider::Rider(const Rider& other)
    : Serializable(other),
      WORLD_EJECT_FORCE(other.WORLD_EJECT_FORCE),
      upBiasForce(other.upBiasForce),
      rollForce(other.rollForce),
      flipForce(other.flipForce),
      twistForce(other.twistForce),
      maxRestedVelocitySqr(other.maxRestedVelocitySqr),
      impactFx(other.impactFx),
      impactDebrisFx(other.impactDebrisFx),
      bGhost(other.bGhost) {}

void Rider::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "WORLD_EJECT_FORCE", WORLD_EJECT_FORCE);
    engine::Field(v, "upBiasForce", upBiasForce);
    engine::Field(v, "rollForce", rollForce);
    engine::Field(v, "flipForce", flipForce);
    engine::Field(v, "twistForce", twistForce);
    engine::Field(v, "maxRestedVelocitySqr", maxRestedVelocitySqr);
    engine::Field(v, "bGhost", bGhost);
    engine::Field(v, "impactFx", impactFx);
    engine::Field(v, "impactDebrisFx", impactDebrisFx);
}

// --- Life --------------------------------------------------------------------------------------

void Rider::Awake() {
    engine::Transform& xf = transform();
    pelvis = xf.Find("Pelvis");
    middleSpine = xf.Find("MiddleSpine");
    leftHand = xf.Find("MiddleSpine/UpperArmLeft/LowerArmLeft/HandLeft");
    rightHand = xf.Find("MiddleSpine/UpperArmRight/LowerArmRight/HandRight");
    for (engine::Rigidbody* body : {Body(pelvis), Body(middleSpine)})
        if (body) body->SetMaxAngularVelocity(RIDING_MAX_ANGULAR_SPEED);
    limbs_.clear();
    // `limbs_` takes only bones that have a rigid body, so its users need no null check;
    // `restPose_` below takes every bone.
    for (RiderBone* bone : gameObject().GetComponentsInChildren<RiderBone>(true))
        if (auto* body = bone->gameObject().GetComponent<engine::Rigidbody>()) limbs_.push_back(body);
    restPose_.clear();
    for (RiderBone* bone : gameObject().GetComponentsInChildren<RiderBone>(true))
        restPose_.push_back({&bone->transform(), bone->transform().localPosition(), bone->transform().localRotation()});
    attachPoints.clear();
    for (AttachPoint* point : gameObject().GetComponentsInChildren<AttachPoint>(true)) attachPoints.emplace_back(point);
    head = gameObject().GetComponentInChildren<RiderHead>(true);
    if (engine::Transform* zone = xf.Find("Pelvis/AmbientPedestrianAudio"))
        ambientPedestrianAudio = zone->gameObject().GetComponent<AudioZone>();
    stars = FindDeep(xf, "Stars");
    if (auto* s = stars.get()) s->gameObject().SetActive(false);
    starsShowing_ = false;
}

void Rider::Start() {
    PhysicsTools::SetLimbState(limbs_, true, glm::vec3(0.0f), false, false);
    skater_ = gameObject().GetComponentInParent<Skater>(true);
    // Becoming a ghost here stops `Update` before its rest check, so a rider without a skater
    // never rolls or raises `onBecameRested`.
    if (!skater_) bGhost = true;
    else if (SkateController* m = skater_->movement.get()) jumpHandler_ = m->onJump.Add([this] { Movement_onJump(); });
    if (PickupManager* pickups = PickupManager::instance; pickups && isPlayer())
        pickupHandler_ = pickups->RegisterHandler([this](Pickup& p, engine::GameObject* c) { PickedUpCrashEffect(p, c); });
}

// An id of -1 means the handler was never registered, which is the case for riders that were not
// the player's at `Start`. The handlers capture `this`, so they must be gone before the rider is.
void Rider::OnDestroy() {
    if (Skater* s = skater_.get(); s && jumpHandler_ >= 0)
        if (SkateController* m = s->movement.get()) m->onJump.Remove(jumpHandler_);
    if (pickupHandler_ >= 0 && PickupManager::instance) PickupManager::instance->DeregisterHandler(pickupHandler_);
}

void Rider::PickedUpCrashEffect(Pickup& pickup, engine::GameObject*) {
    if (pickup.pickupType != "crasheffect") return;
    // A pickup of this type name but another class leaves the current effect as it was.
    if (const auto* effect = dynamic_cast<const CrashEffectPickup*>(&pickup)) crashEffect = effect->activeType();
}

void Rider::OnEnable() {
    // `onCrash` is static and outlives the rider, so `OnDisable` has to remove this listener with
    // the id kept here.
    crashHandler_ = SkateController::onCrash.Add(
        [this](SkateController* c, glm::vec3 v, SkateController::CrashType t, engine::GameObject* e) {
            Movement_onCrash(c, v, t, e);
        });
}

void Rider::OnDisable() {
    SkateController::onCrash.Remove(crashHandler_);
}

float Rider::Now() const {
    return engine::Time::time();
}

// Gives null for an empty reference as well as for a transform without a rigid body, so callers
// test the result once.
engine::Rigidbody* Rider::Body(const engine::Ref<engine::Transform>& xf) const {
    return xf ? xf->gameObject().GetComponent<engine::Rigidbody>() : nullptr;
}

bool Rider::isPlayer() const {
    return Skater::Instance && Skater::Instance->rider.get() == this;
}

// Compares squared speeds to avoid a square root: with the default limit of 8, a limb at 2 m/s (4)
// rests and one at 3 m/s (9) does not. One fast limb is enough to fail, and a rider without limbs
// counts as rested.
bool Rider::allLimbsRested() const {
    for (const engine::Rigidbody* limb : limbs_) {
        const glm::vec3 v = limb->velocity();
        if (glm::dot(v, v) > maxRestedVelocitySqr) return false;
    }
    return true;
}

void Rider::Reset(engine::Transform* parent) {
    engine::Transform& xf = transform();
    // Parenting comes before the local values are zeroed, so that they place the rider at the new
    // parent's origin. Without a new parent they apply to whatever parent it has now.
    if (parent) xf.SetParent(parent, true);
    // The limbs turn kinematic before the bones are posed, so the simulation no longer drives them
    // away from the rest pose.
    PhysicsTools::SetLimbState(limbs_, true, glm::vec3(0.0f), false, false);
    xf.SetLocalPosition(glm::vec3(0.0f));
    xf.SetLocalRotation(glm::quat(1, 0, 0, 0));
    xf.SetLocalScale(glm::vec3(1.0f));
    for (const BonePose& pose : restPose_)
        if (engine::Transform* bone = pose.bone.get()) {
            bone->SetLocalPosition(pose.position);
            bone->SetLocalRotation(pose.rotation);
        }
    isEjected = false;
    // Cleared together with `isEjected`, so the next crash starts unrested and its first rest is
    // noticed as a change.
    skaterAtRest = false;
    nextImpactTime = 0.0f;
    if (RiderHead* h = head.get()) {
        h->SetMood(Head::FaceState::Shock);
        h->ClearEmote();
    }
    EnablePoseControl(true);
    // A rider back on the board has nothing to roll; a later rest starts one afresh.
    StopRoutine(rollRoutine_);
    if (auto* s = stars.get()) s->gameObject().SetActive(false);
    starsShowing_ = false;
}

// --- Crash -------------------------------------------------------------------------------------

glm::vec3 Rider::EjectionVelocity(glm::vec3 v, SkateController::CrashType crashType) const {
    using T = SkateController::CrashType;
    // For v = (0, 0, 10) and the default tuning, a skid gives (0, 2.5, 13), a hydrant (0, 0, 3)
    // and a fall (0, 0, 5). Other types give (0, 5.53, 10), where 5.53 is 2.5 plus 10 / 3.3, so
    // faster crashes throw the rider higher.
    switch (crashType) {
    case T::Skid: return v + kForward * 3.0f + kUp * WORLD_EJECT_FORCE;
    case T::Hydrant: return v * 0.3f;
    case T::Fall: return v * 0.5f;
    default: return v + kUp * WORLD_EJECT_FORCE + kUp * (glm::length(v) / upBiasForce);
    }
}

void Rider::Crash(glm::vec3 velocity, SkateController::CrashType crashType) {
    // Ends a running invulnerability blink first, so the renderers it hid are back on for the
    // ragdoll.
    Flash(false);
    // Must be set before `EjectRagdoll`, which passes it on to `Twist`.
    crashedBy = crashType;
    EjectRagdoll(EjectionVelocity(velocity, crashType));
    EjectAttachments(EjectionVelocity(velocity, crashType));
    // A recorded skater's effect comes from its recording, not from its own crash.
    if (!bGhost && crashEffect != CrashEffect::Type::None) {
        CrashEffect::Activate(crashEffect);
        // The bomb records itself when it drops.
        if (crashEffect != CrashEffect::Type::BombBoost && CrashEffect::AddCrashEffectToCurrent)
            CrashEffect::AddCrashEffectToCurrent(crashEffect, CrashEffect::DefaultDuration(crashEffect));
    }
}

void Rider::EjectRagdoll(glm::vec3 force) {
    isEjected = true;
    if (RiderHead* h = head.get()) h->SetMood(Head::FaceState::Shock);
    // Detached with its world pose kept, so the board's further movement does not drag the ragdoll
    // along.
    transform().SetParent(nullptr, true);
    // Switched off before the limbs go dynamic; otherwise the pose components would keep rewriting
    // bones that the physics now moves.
    EnablePoseControl(false);
    PhysicsTools::SetLimbState(limbs_, false, force, true, true);
    // The physics drops a velocity given to a body while it is still kinematic: give it again.
    for (engine::Rigidbody* limb : limbs_) limb->SetVelocity(force);
    StartRoutine(Twist(crashedBy));
}

void Rider::EnablePoseControl(bool enable) {
    for (IKController* ik : gameObject().GetComponentsInChildren<IKController>(true)) ik->SetEnabled(enable);
    for (LookAtConstraint* look : gameObject().GetComponentsInChildren<LookAtConstraint>(true)) {
        // The target is dropped before the component is switched off, so it does not come back
        // later still holding the old one.
        if (!enable) look->ClearTarget();
        look->SetEnabled(enable);
    }
    for (RiderLookAt* scan : gameObject().GetComponentsInChildren<RiderLookAt>(true)) scan->SetActive(enable);
}

// Changes the limbs only. Unlike `EjectRagdoll` it leaves parent, pose control and `isEjected`
// alone, so `Update` does not start watching for rest.
void Rider::EnableRagdoll(bool enable) {
    PhysicsTools::SetLimbState(limbs_, !enable, glm::vec3(0.0f), enable, enable);
}

// Pushes the pelvis and middle spine once per physics step until `TWIST_TIME` has been counted,
// about 15 pushes at a step of 0.02 s. The spin direction is drawn once, so a single crash does
// not reverse it midway.
engine::Routine Rider::Twist(SkateController::CrashType crashType) {
    engine::Rigidbody* bodies[] = {Body(pelvis), Body(middleSpine)};
    const float turn = engine::Random::value() < 0.5f ? 1.0f : -1.0f;
    const bool skid = crashType == SkateController::CrashType::Skid;
    float side = flipForce;
    const float up = twistForce;
    // The torque acts in body space, and turning around reverses the body's own right axis.
    // Flipping the sign for a rider facing +x makes a skid tumble the same way for both facings.
    if (skid) side *= glm::dot(transform().forward(), kRight) <= 0.0f ? 1.0f : -1.0f;
    float accumulated = 0.0f;
    // The first push happens before any physics wait and is counted with the frame's time; later
    // ones count the fixed step.
    float dt = engine::Time::deltaTime();
    while (accumulated < TWIST_TIME) {
        accumulated += dt;
        for (engine::Rigidbody* body : bodies) {
            if (!body) continue;
            // The riding limit of 15 rad/s would cap the spin, so it is raised before the torque
            // is added.
            body->SetMaxAngularVelocity(PUSHED_MAX_ANGULAR_SPEED);
            if (!skid) body->AddRelativeTorque(kUp * up * turn);
            body->AddRelativeTorque(kRight * side);
        }
        co_await engine::WaitForFixedUpdate();
        dt = engine::Time::fixedDeltaTime();
    }
}

void Rider::Movement_onCrash(SkateController* context, glm::vec3, SkateController::CrashType, engine::GameObject*) {
    const Skater* skater = skater_.get();
    // Every enabled rider hears every crash, so all but the player's rider, and crashes of other
    // controllers, are dropped here.
    if (!isPlayer() || !skater || context != skater->movement.get()) return;
    if (AudioManager* audio = AudioManager::instance) {
        engine::Transform* at = head ? &head->transform() : middleSpine.get();
        if (at) audio->PlaySoundEffect(AudioManager::SoundType::PlayerScream, true, true, at);
    }
    if (RiderHead* h = head.get()) h->SetEmote(Head::FaceState::Wince, WINCE_TIME);
    // Holds back hurt sounds and winces while the scream starts: after a crash at 5.0 s, the next
    // can come at 5.3 s. Impact particles have their own clock and are not delayed.
    nextImpactTime = Now() + MIN_SCREAM_TIME;
}

// --- Attachables ------------------------------------------------------------------------------

void Rider::EjectAttachments(glm::vec3 velocity) {
    for (SkaterAttachable* item : gameObject().GetComponentsInChildren<SkaterAttachable>(true))
        item->Eject(velocity, -1.0f);
}

void Rider::Cleanup() {
    for (auto& point : attachPoints)
        if (point) point->Despawn();
}

bool Rider::hasAttachment() const {
    for (const auto& point : attachPoints)
        if (point && point->hasAttachment()) return true;
    return false;
}

// --- Rest --------------------------------------------------------------------------------------

void Rider::Update() {
    // The stars hang under the head and would tilt with it, so their world rotation is reset every
    // frame.
    if (starsShowing_)
        if (auto* s = stars.get()) s->SetRotation(glm::quat(1, 0, 0, 0));
    if (bGhost || !isEjected) return;
    const bool rested = allLimbsRested();
    // Acts only on the change from moving to resting. A rider that is pushed and settles again
    // triggers it again, while one that stays at rest does not.
    if (rested && !skaterAtRest) {
        if (onBecameRested.size() > 0) {
            // `skaterAtRest` is still false while the listeners run. It is then set from the
            // measurement made before them, so a push by a listener shows only at the next check.
            onBecameRested.Invoke();
        } else {
            // One roll at a time: a rider pushed again and resting again keeps the one it has.
            if (!isRolling()) rollRoutine_ = StartRoutine(RollAround());
            DoDizzyStars();
        }
    }
    skaterAtRest = rested;
}

// Has no end of its own and keeps pushing until the routine is stopped, as `Reset` does through
// `rollRoutine_`.
engine::Routine Rider::RollAround() {
    engine::Rigidbody* bodies[] = {Body(pelvis), Body(middleSpine)};
    float directionTime = 0.0f;
    float turn = 1.0f;
    while (true) {
        const float step = engine::Time::fixedDeltaTime();
        // Starting at zero makes the first pass draw a direction. A draw of 2 s lasts about 100
        // steps of 0.02 s, and the next draw may pick the same direction again.
        if (directionTime <= 0.0f) {
            directionTime = engine::Random::Range(0.5f, 3.0f);
            turn = engine::Random::value() < 0.5f ? 1.0f : -1.0f;
        }
        directionTime -= step;
        for (engine::Rigidbody* body : bodies) {
            if (!body) continue;
            body->SetMaxAngularVelocity(PUSHED_MAX_ANGULAR_SPEED);
            body->AddRelativeTorque(kUp * rollForce * turn);
        }
        co_await engine::WaitForFixedUpdate();
    }
}

void Rider::DoDizzyStars() {
    if (RiderHead* h = head.get()) h->SetMood(Head::FaceState::Relief);
    if (auto* s = stars.get()) {
        s->gameObject().SetActive(true);
        s->SetRotation(glm::quat(1, 0, 0, 0));
    }
    starsShowing_ = true;
}

// --- Flash and impacts -------------------------------------------------------------------------

void Rider::Flash(bool flash) {
    // Repeated calls with the same state do nothing, so callers may pass the wanted state every
    // frame.
    if (flash == invulnerabilityFlash) return;
    if (flash) {
        for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(false))
            if (r->enabled()) {
                r->SetEnabled(false);
                activeMeshRenderers_.emplace_back(r);
            }
    } else {
        for (auto& r : activeMeshRenderers_)
            if (r) r->SetEnabled(true);
        activeMeshRenderers_.clear();
    }
    invulnerabilityFlash = flash;
}

void Rider::Movement_onJump() {
    if (!isPlayer() || !Skater::Instance) return;
    if (AudioManager* audio = AudioManager::instance)
        audio->PlaySoundEffect(AudioManager::SoundType::Jump, true, false, &Skater::Instance->transform());
}

// Runs two separate throttles, one for wince and sound and one for particles. A hit of 12 m/s at
// 2.00 s plays the heavy sounds and bursts both effects, then blocks sounds until 2.15 s and
// particles until 2.10 s.
void Rider::BoneImpact(glm::vec3 point, float impact, glm::vec3 normal) {
    if (!isPlayer()) return;
    const float now = Now();
    if (now >= nextImpactTime) {
        // The window is taken before the strength is looked at, so a touch too soft for any sound
        // still winces and uses it up.
        nextImpactTime = now + MIN_IMPACT_TIME;
        if (RiderHead* h = head.get()) h->SetEmote(Head::FaceState::Wince, WINCE_TIME);
        AudioManager* audio = AudioManager::instance;
        engine::Transform* at = head ? &head->transform() : middleSpine.get();
        if (audio && at && impact > HEAVY_IMPACT_THRESHOLD) {
            audio->PlaySoundEffect(AudioManager::SoundType::PlayerHurtHeavy, true, false, at);
            if (engine::Transform* p = pelvis.get()) audio->PlaySoundEffect(AudioManager::SoundType::HitFlesh, true, false, p);
        } else if (audio && at && impact > LIGHT_IMPACT_THRESHOLD) {
            audio->PlaySoundEffect(AudioManager::SoundType::PlayerHurtLight, true, false, at);
        }
    }
    if (now < nextImpactDebrisTime) return;
    nextImpactDebrisTime = now + MIN_IMPACT_DEBRIS_TIME;
    if (bGhost) return;
    // The two tests are independent: above 10 m/s both effects appear, above 6 and up to 10 only
    // the puff. The debris is turned so that its up axis follows the contact normal.
    if (impact > HEAVY_IMPACT_THRESHOLD && impactDebrisFx)
        SpawnImpactFx(*impactDebrisFx, point, engine::Quat::FromToRotation(glm::vec3(0, 1, 0), normal));
    if (impact > LIGHT_IMPACT_THRESHOLD && impactFx) SpawnImpactFx(*impactFx, point, glm::quat(1, 0, 0, 0));
}

void Rider::SpawnImpactFx(const ParticleFX& fx, glm::vec3 point, glm::quat rotation) {
    if (FXManager* manager = FXManager::instance) manager->CreateFX(fx, point, rotation);
    // Recorded even when no `FXManager` exists to show the effect now.
    SkaterReplayManager::SpawnFx(fx, point, rotation);
}

void Rider::LoadSkin() {
    auto* costume = gameObject().GetComponent<Costume>();
    // Leaving here keeps the present crash effect and ambience clip unchanged.
    if (!costume || !GameData::IsLoaded()) return;
    costume->LoadSavedCostume();
    // Dressed for the run: the outfit draws as one mesh from here on (a later change re-bakes).
    costume->Bake();
    // A costume entry naming no known effect grants none.
    const int effect = costume->GetCrashEffect();
    // The range is checked before the cast, so `crashEffect` holds only values from 0 to
    // `TYPE_COUNT` - 1 or `None`.
    crashEffect = effect >= 0 && effect < CrashEffect::TYPE_COUNT ? static_cast<CrashEffect::Type>(effect)
                                                                  : CrashEffect::Type::None;
    if (AudioZone* zone = ambientPedestrianAudio.get())
        if (const SkaterThemeInfo* theme = SkaterThemeInfo::Current()) zone->SetClip(theme->ambientPedestrianAudio);
}
