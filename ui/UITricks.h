#pragma once
// The trick-chain display that pays out trick coins.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class RectTransform;
class Text;
}
class TrickController;
class TweenSet;

/// Shows the running trick chain (titles newest first), its coins and its multiplier; when the
/// chain is finalised it shows "+N", pays the coins out through the coin fly after
/// `rewardDelay` and clears after `clearDelay` (unscaled seconds). The skater's trick
/// controller reports into `OnReward` and `OnFinalize`.
class UITricks : public engine::Serializable<UITricks> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Text> chainTxt;
    engine::Ref<engine::Text> coinTxt;
    engine::Ref<engine::Text> multiplierTxt;
    engine::Ref<engine::RectTransform> coinLine;
    /// Where paid-out coins start.
    engine::Ref<engine::GameObject> coinSpawn;
    engine::Ref<TweenSet> coinBounce;
    float rewardDelay = 0.5f;
    float clearDelay = 1;
    /// Unscaled time of the last finalisation; -1 = none.
    float finalizeTime = -1;
    /// Coins waiting to be paid out; 0 none, -1 paid.
    int totalCoinReward = 0;
    /// The longest chain text, in characters.
    int maxTrickLength = 250;
    /// The multiplier at which "trick.maxcombo" replaces "trick.combo".
    int maxTrickCombo = 4;

    /// A coin reward of the running trick: the chain's titles (oldest first, newest last), its
    /// coins and its multiplier.
    void OnReward(const std::vector<std::string>& titles, int coins, int multiplier);
    /// The chain was finalised with `total` coins.
    void OnFinalize(int total);
    /// The chain text: titles newest first joined by " + ", ending in "..." past `maxTrickLength`.
    [[nodiscard]] std::string BuildChainText(const std::vector<std::string>& titles) const;
    void Clear();
    void PayOut();

protected:
    void OnEnable() override { Clear(); }
    /// Listens to the player skater's trick controller, once.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Ref<TrickController> listened_;
    int rewardListener_ = 0;
    int finalizeListener_ = 0;
};
