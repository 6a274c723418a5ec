#pragma once
// The skater's tricks: requests by priority and the trick the animation plays.

#include <map>
#include <memory>
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/SkaterTrick.h"
#include "skater/TrickData.h"

class SkateController;

/// Sits beside the skate controller. Holds the trick assets, takes requests by priority and
/// follows the trick whose animation plays. (The chain, its coins and the animator's trick
/// states are completed with the trick work.)
class TrickController : public engine::Serializable<TrickController> {
public:
    /// One started trick.
    struct TrickState {
        int stateId = 0;
        std::shared_ptr<TrickData> trick;
        float holdTime = 0.0f;
    };

    TrickController() = default;
    /// Copies the trick assets; listeners, requests and the playing trick stay with the original.
    TrickController(const TrickController& other);
    void VisitFields(engine::FieldVisitor& v);

    /// The asset of `trick`; null for `None` or an unknown id.
    [[nodiscard]] const TrickData* GetTrick(SkaterTrick trick) const;
    /// Adds (or replaces) a trick asset by its id.
    void AddTrick(std::shared_ptr<TrickData> data);
    /// False when crashed, for `None` and while skidding out; else by kind: flatland on the ground,
    /// grinds while grinding, air tricks always.
    [[nodiscard]] bool AllowTrick(SkaterTrick trick) const;
    /// Requests a trick; a request of lower priority than the held or the playing trick is refused.
    void SetTrickInput(SkaterTrick trick);
    void ClearTrickInput() { trickInput_ = SkaterTrick::None; }
    /// Drops the request and the playing trick, without an end event.
    void AbortAll();
    /// Ends the playing trick at once.
    void CancelImmediate();
    void OnTrickAnimationStart(SkaterTrick trick);
    void OnTrickAnimationEnd(SkaterTrick trick);

    [[nodiscard]] SkaterTrick trickInput() const { return trickInput_; }
    [[nodiscard]] bool isHoldingTrick() const { return trickInput_ != SkaterTrick::None; }
    [[nodiscard]] bool isHolding(SkaterTrick trick) const { return trick != SkaterTrick::None && trickInput_ == trick; }
    [[nodiscard]] bool isPerformingTrick() const { return activeTrick_.has_value(); }
    [[nodiscard]] bool isPerforming(SkaterTrick trick) const;
    /// The playing trick, or null.
    [[nodiscard]] const TrickState* activeTrick() const { return activeTrick_ ? &*activeTrick_ : nullptr; }

    engine::Event<const TrickData&> onTrickStart;
    engine::Event<const TrickData&> onTrickEnd;

protected:
    void Awake() override;

private:
    [[nodiscard]] int PriorityOf(SkaterTrick trick) const;

    engine::Ref<SkateController> controller_;
    std::map<SkaterTrick, std::shared_ptr<TrickData>> tricks_;
    SkaterTrick trickInput_ = SkaterTrick::None;
    std::optional<TrickState> activeTrick_;
    static inline int nextTrickId_ = 1;
};
