#pragma once
// The skater's tricks: requests by priority, the trick the animation plays, and the trick chain
// whose coins are paid out once the skater rolls on without a trick.

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/CurveKeys.h"
#include "skater/SkaterTrick.h"
#include "skater/TrickData.h"

class SkateController;
namespace engine {
class Animator;
}

/// Sits beside the skate controller. The animation does the tricks: a request sets the
/// animator's "Trick" and "TrickTrigger" integers, the animator's trick states report back
/// (`TrickState`) when a trick's animation starts and ends, and only then does the trick count.
/// Tricks started between two payouts form the chain; its coins are paid, times the multiplier,
/// once the skater has rolled on the ground without a trick for the controller settings'
/// `trickFinaliseTime` of unscaled time.
class TrickController : public engine::Serializable<TrickController> {
public:
    /// One chain entry: a started trick.
    struct TrickState {
        int stateId = 0;  ///< unique over the process
        std::shared_ptr<TrickData> trick;
        float holdTime = 0.0f;  ///< seconds of game time played
        bool isComplete = false;  ///< carried, not used
    };

    /// Animator parameters: two integers and a trigger.
    static constexpr std::string_view TRICK = "Trick";
    static constexpr std::string_view TRICK_TRIGGER = "TrickTrigger";
    static constexpr std::string_view CANCEL = "Cancel";

    TrickController() = default;
    /// Copies the trick assets and the settings; listeners, requests and the chain stay with the original.
    TrickController(const TrickController& other);
    void VisitFields(engine::FieldVisitor& v);

    // --- Assets -------------------------------------------------------------------------------
    /// The asset of `trick`; null for `None` or an unknown id.
    [[nodiscard]] const TrickData* GetTrick(SkaterTrick trick) const;
    /// Adds (or replaces) a trick asset by its id.
    void AddTrick(std::shared_ptr<TrickData> data);
    /// False when crashed, for `None` and while skidding out; else by kind: flatland on the ground,
    /// grinds while grinding, air tricks always (an unknown trick counts as an air trick).
    [[nodiscard]] bool AllowTrick(SkaterTrick trick) const;

    // --- Requests and the playing trick ---------------------------------------------------------
    /// Requests a trick (`None` clears the request). A request of lower priority than the held or
    /// the playing trick is refused; an accepted `immediate` one cancels the playing trick.
    void SetTrickInput(SkaterTrick trick);
    void SetTrickInput(const TrickData& trick) { SetTrickInput(trick.id); }
    void ClearTrickInput();
    /// Empties the chain without payout, drops the request and the playing trick (no end event).
    /// A finalize wait already running goes on (and then pays 0). Called on a crash.
    void AbortAll();
    /// Empties the chain and its coins; raises `onClear`.
    void ClearAll();
    /// Ends the playing trick now and makes the animator leave it in this frame.
    void CancelImmediate();
    /// Adds coins to the chain while a trick plays; nothing otherwise.
    void RewardTrick(int coins);
    /// Reported by the animator's trick states.
    void OnTrickAnimationStart(SkaterTrick trick);
    void OnTrickAnimationEnd(SkaterTrick trick);
    void CancelFinalize() { finalizeTime_ = -1.0f; }

    // --- Queries ------------------------------------------------------------------------------
    [[nodiscard]] SkaterTrick trickInput() const { return trickInput_; }
    [[nodiscard]] bool isHoldingTrick() const { return trickInput_ != SkaterTrick::None; }
    [[nodiscard]] bool isHolding(SkaterTrick trick) const { return trick != SkaterTrick::None && trickInput_ == trick; }
    [[nodiscard]] bool isPerformingTrick() const { return activeTrick_.has_value(); }
    [[nodiscard]] bool isPerforming(SkaterTrick trick) const;
    /// The playing trick, or null.
    [[nodiscard]] const TrickState* activeTrick() const { return activeTrick_ ? &*activeTrick_ : nullptr; }
    [[nodiscard]] const std::vector<TrickState>& trickChain() const { return trickChain_; }
    [[nodiscard]] int trickChainCoins() const { return trickChainCoins_; }
    /// min(chain length, `maxTrickCombo`).
    [[nodiscard]] int trickChainMultiplier() const;
    /// Grounded, not grinding, chain not empty, no request held and no trick playing.
    [[nodiscard]] bool shouldFinalize() const;
    [[nodiscard]] bool isFinalizing() const { return finalizeTime_ >= 0.0f; }
    /// 0..1 through the finalize wait; 0 outside it.
    [[nodiscard]] float finalizeNormal() const;
    /// Unscaled seconds when the finalize wait began; -1 when not waiting.
    [[nodiscard]] float finalizeTime() const { return finalizeTime_; }

    // --- Settings -----------------------------------------------------------------------------
    int maxTrickCombo = 1;                    ///< cap of the chain multiplier
    float trickSlowMoChangeDuration = 0.05f;  ///< seconds of ease in and out of trick slow motion
    float trickSlowMoScale = 0.75f;           ///< time scale of trick slow motion
    CurveKeys trickSlowMoIn;                  ///< no keys: linear 0 to 1
    CurveKeys trickSlowMoOut;                 ///< no keys: linear 1 to 0

    // --- Events -------------------------------------------------------------------------------
    engine::Event<> onBeginFinalize;
    /// (chain coins × multiplier) when the chain is paid.
    engine::Event<int> onFinalize;
    engine::Event<> onClear;
    /// (chain, chain coins, multiplier) when coins were added; not raised while a replay plays.
    engine::Event<const std::vector<TrickState>&, int, int> onReward;
    engine::Event<const TrickData&> onTrickStart;
    engine::Event<const TrickData&> onTrickEnd;

    /// The id of the next chain entry, counted over the process.
    static inline int nextTrickId = 1;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    [[nodiscard]] int PriorityOf(SkaterTrick trick) const;
    [[nodiscard]] float FinaliseDuration() const;
    [[nodiscard]] engine::Animator* animator() const { return animator_.get(); }
    void StartSlowMotion(const TrickData& data) const;
    void UpdateHoldCoins(float frameTime);
    /// The animator's "Trick": the request while it is allowed, else 0.
    void SyncTrickParameter();
    void SetRequest(SkaterTrick trick);
    void UpdateFinalize();

    engine::Ref<SkateController> controller_;
    engine::Ref<engine::Animator> animator_;
    std::map<SkaterTrick, std::shared_ptr<TrickData>> tricks_;
    std::vector<TrickState> trickChain_;
    SkaterTrick trickInput_ = SkaterTrick::None;
    std::optional<TrickState> activeTrick_;
    float finalizeTime_ = -1.0f;
    int trickChainCoins_ = 0;
};
