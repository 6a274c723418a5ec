#pragma once
// Shows and hides the tweens of a group of objects as one, with a completion callback.

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class BaseTween;

/// A group of tweens shown (played to their end) and hidden (played back to their beginning)
/// together. Only `Once` tweens are counted for completion; `Loop` and `PingPong` tweens follow
/// the shows and hides but never complete. Built on first use: its first activation or the
/// first show or hide.
class TweenSet : public engine::Serializable<TweenSet> {
public:
    TweenSet() = default;
    TweenSet(const TweenSet& other);
    ~TweenSet() override;
    void VisitFields(engine::FieldVisitor& v);

    /// The objects whose tweens form the set.
    std::vector<engine::Ref<engine::GameObject>> tweens;
    /// Deactivate the set's object when a hide has finished.
    bool disableOnHide = false;
    /// The state the first activation puts the set in when nothing was asked for before.
    bool startShown = false;

    /// Animates to the shown state; `complete` (may be empty) runs once when the counted tweens
    /// have all stopped, or at once when the set has no tweens. Replaces a pending callback.
    void Show(std::function<void()> complete = {});
    /// Animates to the hidden state (mirror of `Show`).
    void Hide(std::function<void()> complete = {});
    /// Puts every tween at its end at once.
    void ShowImmediate();
    /// Puts every tween at its beginning at once (and deactivates with `disableOnHide`).
    void HideImmediate();
    /// Restarts the show animation from the hidden state.
    void Play();
    /// Hides when shown, else shows.
    void Toggle();

    /// The state last asked for (not whether the animation has finished).
    [[nodiscard]] bool isShown() const { return isShown_; }
    /// A counted tween is playing.
    [[nodiscard]] bool isPlaying() const { return activeTweens_ > 0; }
    /// The tweens of the set, in object order, then component order.
    [[nodiscard]] const std::vector<engine::Ref<BaseTween>>& tweenSet() const { return tweenSet_; }

    /// Builds the set once; later calls return at once.
    void LoadTweens();

protected:
    void Awake() override;

private:
    struct Subscription {
        engine::Ref<BaseTween> tween;
        int start;
        int stop;
    };
    void FinishTween();
    void OnTweenStart();
    void OnTweenStop();
    void Unsubscribe();

    bool hasLoaded_ = false;
    bool built_ = false;
    bool isShown_ = false;
    int activeTweens_ = 0;
    std::vector<engine::Ref<BaseTween>> tweenSet_;
    std::vector<Subscription> subscriptions_;
    std::function<void()> completeCallback_;
};
