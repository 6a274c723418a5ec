/*
 * Plays a group of tweens forward to show and backward to hide, and reports when the counted ones
 * have stopped. LoadTweens gathers them once and subscribes to their start and stop events; those
 * events drive activeTweens_, and its return to zero leads to FinishTween. Each public request
 * first marks the set as used, activates the object and builds the set, in that order.
 */
#include "ui/TweenSet.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "ui/BaseTween.h"

// Copies the settings only. The built list, subscriptions, count and callback start empty, so the
// copy builds its own and its handlers capture the right object.
TweenSet::TweenSet(const TweenSet& other)
    : engine::Serializable<TweenSet>(other),
      tweens(other.tweens),
      disableOnHide(other.disableOnHide),
      startShown(other.startShown) {}

// The event handlers capture this, so they must be removed from tweens that outlive the set.
TweenSet::~TweenSet() { Unsubscribe(); }

void TweenSet::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "tweens", tweens);
    engine::Field(v, "disableOnHide", disableOnHide);
    engine::Field(v, "startShown", startShown);
}

void TweenSet::Unsubscribe() {
    for (Subscription& s : subscriptions_) {
        if (BaseTween* tween = s.tween.get()) {
            tween->onTweenStart.Remove(s.start);
            tween->onTweenStop.Remove(s.stop);
        }
    }
    subscriptions_.clear();
}

void TweenSet::LoadTweens() {
    if (built_) return;
    built_ = true;
    for (const engine::Ref<engine::GameObject>& object : tweens) {
        if (!object) continue;
        std::vector<BaseTween*> found;
        object->GetComponents(found);
        for (BaseTween* tween : found) tweenSet_.emplace_back(tween);
    }
    for (const engine::Ref<BaseTween>& ref : tweenSet_) {
        BaseTween* tween = ref.get();
        if (tween->mode != TweenMode::Once) continue;
        // Stopped and rewound before subscribing, so this stop cannot push activeTweens_ below
        // zero.
        tween->Stop();
        tween->Reset(true);
        subscriptions_.push_back({ref, tween->onTweenStart.Add([this] { OnTweenStart(); }),
                                  tween->onTweenStop.Add([this] { OnTweenStop(); })});
    }
}

void TweenSet::OnTweenStart() { ++activeTweens_; }

void TweenSet::OnTweenStop() {
    --activeTweens_;
    if (activeTweens_ == 0) FinishTween();
}

void TweenSet::FinishTween() {
    if (completeCallback_) {
        // Moved out before the call, because the callback may itself call Show or Hide and store a
        // new one.
        std::function<void()> callback = std::move(completeCallback_);
        completeCallback_ = nullptr;
        callback();
        // The callback has started tweens again, so the object must stay active for them.
        if (activeTweens_ > 0) return;
    }
    if (!isShown_ && disableOnHide) gameObject().SetActive(false);
}

void TweenSet::Show(std::function<void()> complete) {
    // Set before activation: activating can run Awake, which would otherwise apply startShown over
    // this request.
    hasLoaded_ = true;
    gameObject().SetActive(true);
    LoadTweens();
    isShown_ = true;
    if (tweenSet_.empty()) {
        if (complete) complete();
        return;
    }
    completeCallback_ = std::move(complete);
    for (const engine::Ref<BaseTween>& ref : tweenSet_) {
        BaseTween* tween = ref.get();
        if (!tween) continue;
        // A tween running backward turns round where it stands, an idle one starts over, and one
        // already running forward is left alone.
        if (tween->isPlaying() && !tween->isForward()) tween->Reverse();
        else if (!tween->isPlaying()) tween->ResetAndPlay(true);
    }
}

void TweenSet::Hide(std::function<void()> complete) {
    hasLoaded_ = true;
    gameObject().SetActive(true);
    LoadTweens();
    isShown_ = false;
    if (tweenSet_.empty()) {
        if (complete) complete();
        return;
    }
    completeCallback_ = std::move(complete);
    for (const engine::Ref<BaseTween>& ref : tweenSet_) {
        BaseTween* tween = ref.get();
        if (!tween) continue;
        if (tween->isPlaying() && tween->isForward()) tween->Reverse();
        else if (!tween->isPlaying()) tween->ResetAndPlay(false);
    }
}

void TweenSet::ShowImmediate() {
    hasLoaded_ = true;
    gameObject().SetActive(true);
    LoadTweens();
    isShown_ = true;
    for (const engine::Ref<BaseTween>& ref : tweenSet_) {
        if (BaseTween* tween = ref.get()) {
            tween->Stop();
            tween->Reset(false);
        }
    }
    // Completes directly instead of waiting for a stop event, running a callback that is still
    // pending.
    FinishTween();
}

void TweenSet::HideImmediate() {
    hasLoaded_ = true;
    gameObject().SetActive(true);
    LoadTweens();
    isShown_ = false;
    for (const engine::Ref<BaseTween>& ref : tweenSet_) {
        if (BaseTween* tween = ref.get()) {
            tween->Stop();
            tween->Reset(true);
        }
    }
    FinishTween();
}

void TweenSet::Play() {
    // This may deactivate the object and completes any pending callback; Show then activates it
    // again.
    HideImmediate();
    Show();
}

void TweenSet::Toggle() {
    if (isShown_) Hide();
    else Show();
}

void TweenSet::Awake() {
    LoadTweens();
    if (hasLoaded_) return;
    if (startShown) ShowImmediate();
    else HideImmediate();
}
