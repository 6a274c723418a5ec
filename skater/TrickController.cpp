/*
 * Turns trick requests into animator parameters, and the animator's start and end reports into a
 * chain of tricks with coins. SetTrickInput filters a request by priority and stores it; the start
 * report makes the trick active and appends it to the chain, and the end report closes it.
 * RewardTrick adds coins only in between, so end coins must be given before the active trick is
 * reset. Update checks the request again each frame, counts hold coins and runs the wait that ends
 * in the payout.
 */
#include "skater/TrickController.h"

#include <cmath>
#include <limits>

#include "core/SessionReport.h"
#include "core/Global.h"
#include "core/TimeScaleController.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "replay/SkaterReplayManager.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"

// The map is copied but its pointers are shared, so editing a TrickData through one controller
// shows in the other. The controller and animator references stay empty until Awake looks them up.
TrickController::TrickController(const TrickController& other)
    : Serializable(other),
      maxTrickCombo(other.maxTrickCombo),
      trickSlowMoChangeDuration(other.trickSlowMoChangeDuration),
      trickSlowMoScale(other.trickSlowMoScale),
      trickSlowMoIn(other.trickSlowMoIn),
      trickSlowMoOut(other.trickSlowMoOut),
      tricks_(other.tricks_) {}

void TrickController::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "maxTrickCombo", maxTrickCombo);
    engine::Field(v, "trickSlowMoChangeDuration", trickSlowMoChangeDuration);
    engine::Field(v, "trickSlowMoScale", trickSlowMoScale);
    engine::Field(v, "trickSlowMoIn", trickSlowMoIn);
    engine::Field(v, "trickSlowMoOut", trickSlowMoOut);
}

void TrickController::Awake() {
    controller_ = gameObject().GetComponent<SkateController>();
    if (engine::Transform* character = transform().Find("Character"))
        animator_ = character->gameObject().GetComponent<engine::Animator>();
    for (auto& data : engine::Resources::LoadAll<TrickData>(Global::ResourceRoot() + "/Tricks")) AddTrick(data);
}

void TrickController::Start() {
    ClearAll();
}

void TrickController::AddTrick(std::shared_ptr<TrickData> data) {
    // std::move is only a cast here, so data->id is still read before the pointer is handed over.
    // A trick already playing keeps its old asset, as its state holds its own pointer.
    if (data) tricks_[data->id] = std::move(data);
}

const TrickData* TrickController::GetTrick(SkaterTrick trick) const {
    if (trick == SkaterTrick::None) return nullptr;
    const auto it = tricks_.find(trick);
    return it == tricks_.end() ? nullptr : it->second.get();
}

bool TrickController::AllowTrick(SkaterTrick trick) const {
    const SkateController* c = controller_.get();
    if (trick == SkaterTrick::None || (c && (c->isCrashed() || c->isSkiddingOut()))) return false;
    const TrickData* data = GetTrick(trick);
    const SkaterTrickType type = data ? data->type : SkaterTrickType::Air;
    switch (type) {
        case SkaterTrickType::Flatland: return c && c->isGrounded();
        case SkaterTrickType::Grind: return c && c->isGrinding();
        case SkaterTrickType::Air: return true;
    }
    return false;
}

int TrickController::PriorityOf(SkaterTrick trick) const {
    const TrickData* data = GetTrick(trick);
    return static_cast<int>(data ? data->priority : TrickData::Priority::Medium);
}

void TrickController::SetRequest(SkaterTrick trick) {
    trickInput_ = trick;
    SyncTrickParameter();
}

void TrickController::SyncTrickParameter() {
    // The request itself is kept while it is not allowed: a flatland trick requested in the air
    // gives 0 now and its id once the skater is grounded.
    if (auto* a = animator())
        a->SetInteger(TRICK, AllowTrick(trickInput_) ? static_cast<int>(trickInput_) : 0);
}

void TrickController::ClearTrickInput() {
    SetRequest(SkaterTrick::None);
}

void TrickController::SetTrickInput(SkaterTrick trick) {
    if (trick == SkaterTrick::None) {
        ClearTrickInput();
        return;
    }
    // Repeating the held request ends here, so TRICK_TRIGGER is not set again.
    if (trick == trickInput_) return;
    const int priority = PriorityOf(trick);
    if (isHoldingTrick() && priority < PriorityOf(trickInput_)) return;
    if (activeTrick_ && priority < static_cast<int>(activeTrick_->trick->priority)) return;
    const TrickData* data = GetTrick(trick);
    // Must come before the new parameters are written, since the cancel sets TRICK to 0 and
    // updates the animator.
    if (activeTrick_ && data && data->immediate) CancelImmediate();
    if (auto* a = animator()) a->SetInteger(TRICK_TRIGGER, static_cast<int>(trick));
    SetRequest(trick);
}

void TrickController::AbortAll() {
    ClearAll();
    activeTrick_.reset();
    SetRequest(SkaterTrick::None);
}

void TrickController::ClearAll() {
    trickChain_.clear();
    trickChainCoins_ = 0;
    onClear.Invoke();
}

void TrickController::CancelImmediate() {
    if (!activeTrick_) return;
    // Ended before the animator moves, so an end report for the same trick during the update below
    // finds nothing active and is ignored.
    OnTrickAnimationEnd(activeTrick_->trick->id);
    if (auto* a = animator()) {
        a->SetInteger(TRICK, 0);
        a->SetTrigger(CANCEL);
        // The smallest step still takes transitions, so the cancel shows in this frame; a cancel
        // that found no transition to take is not left set for the next trick.
        a->Update(std::numeric_limits<float>::denorm_min());
        a->ResetTrigger(CANCEL);
    }
}

void TrickController::RewardTrick(int coins) {
    if (!activeTrick_) return;
    trickChainCoins_ += coins;
    SessionReport::Max("tricks", "bestChain", static_cast<long>(trickChain_.size()));
    if (!SkaterReplayManager::PlayingReplay) onReward.Invoke(trickChain_, trickChainCoins_, trickChainMultiplier());
}

bool TrickController::isPerforming(SkaterTrick trick) const {
    return activeTrick_ && activeTrick_->trick->id == trick;
}

int TrickController::trickChainMultiplier() const {
    // Three tricks give 3 with a cap of 5 and 1 with a cap of 1; an empty chain gives 0.
    return std::min(static_cast<int>(trickChain_.size()), maxTrickCombo);
}

bool TrickController::shouldFinalize() const {
    const SkateController* c = controller_.get();
    return c && c->isGrounded() && !c->isGrinding() && !trickChain_.empty() && !isHoldingTrick() &&
           !isPerformingTrick();
}

float TrickController::FinaliseDuration() const {
    const SkateController* c = controller_.get();
    if (c && c->config()) return c->config()->trickFinaliseTime;
    return SkateMovementData{}.trickFinaliseTime;
}

float TrickController::finalizeNormal() const {
    const float duration = FinaliseDuration();
    if (!isFinalizing() || duration == 0.0f) return 0.0f;
    return (engine::Time::unscaledTime() - finalizeTime_) / duration;
}

void TrickController::StartSlowMotion(const TrickData& data) const {
    TimeScaleController* time = TimeScaleController::instance;
    if (!time) return;
    if (data.useCustomSlowMo) {
        time->SetTimescale(data.customSlowMoChangeDuration, data.duration, data.customSlowMoScale,
                           data.slowMoEnterCurve(), data.slowMoExitCurve());
    } else {
        time->SetTimescale(trickSlowMoChangeDuration, data.duration, trickSlowMoScale,
                           trickSlowMoIn.ToCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)),
                           trickSlowMoOut.ToCurve(engine::AnimationCurve::Linear(0, 1, 1, 0)));
    }
}

void TrickController::OnTrickAnimationStart(SkaterTrick trick) {
    const auto it = tricks_.find(trick);
    if (it == tricks_.end()) return;
    // Ends the previous trick first, so its end coins are added before the new trick lengthens the
    // chain.
    if (activeTrick_) OnTrickAnimationEnd(activeTrick_->trick->id);
    finalizeTime_ = -1.0f;
    SetRequest(trick);
    const std::shared_ptr<TrickData> data = it->second;
    activeTrick_ = TrickState{nextTrickId++, data, 0.0f, false};
    // The chain gets a copy taken before play, so hold time counted later stays in activeTrick_.
    // It is added before the start reward, so this trick already counts in the multiplier.
    trickChain_.push_back(*activeTrick_);
    onTrickStart.Invoke(*data);
    if (data->startCoinReward > 0) RewardTrick(data->startCoinReward);
    if (auto* c = controller_.get()) c->ClearCrouch();
    if (data->timeSlow) StartSlowMotion(*data);
    // Dropping the request at once lets the finalize wait begin after the trick ends, which a held
    // request would prevent.
    if (data->isOneshot) SetRequest(SkaterTrick::None);
}

void TrickController::OnTrickAnimationEnd(SkaterTrick trick) {
    // A late end report from a trick that has been replaced by a different one carries another id
    // and must not end the new trick.
    if (!activeTrick_ || activeTrick_->trick->id != trick) return;
    const std::shared_ptr<TrickData> data = activeTrick_->trick;
    if (data->endCoinReward > 0) RewardTrick(data->endCoinReward);
    onTrickEnd.Invoke(*data);
    activeTrick_.reset();
}

void TrickController::Update() {
    SyncTrickParameter();
    UpdateHoldCoins(engine::Time::deltaTime());
    UpdateFinalize();
}

void TrickController::UpdateHoldCoins(float frameTime) {
    if (!activeTrick_) return;
    const float before = activeTrick_->holdTime;
    const float after = before + frameTime;
    activeTrick_->holdTime = after;
    const float rate = activeTrick_->trick->holdCoinsPerSec;
    // A coin falls due when time × rate passes a whole number: at 4 per second, going from 0.24 s
    // to 0.26 s takes 0.96 to 1.04 and gives one.
    if (rate > 0.0f && std::floor(before * rate) < std::floor(after * rate)) RewardTrick(1);
}

void TrickController::UpdateFinalize() {
    // The conditions only start the wait; once running it goes on even off the ground, until the
    // payout, a new trick or CancelFinalize stops it.
    if (!shouldFinalize() && !isFinalizing()) return;
    const float now = engine::Time::unscaledTime();
    if (!isFinalizing()) {
        onBeginFinalize.Invoke();
        finalizeTime_ = now;
    }
    if (now - finalizeTime_ >= FinaliseDuration()) {
        finalizeTime_ = -1.0f;
        // Paid before ClearAll, so listeners can still read the chain; 6 coins from three tricks
        // with a cap of 5 pay 18.
        onFinalize.Invoke(trickChainCoins_ * trickChainMultiplier());
        ClearAll();
    }
}
