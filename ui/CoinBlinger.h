#pragma once
// The coin fly: coin pictures that burst from where coins were earned into the coin counter.

#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class RectTransform;
}
class BlingCoin;
class TweenSet;

/// One running group of flying coins.
struct BlingState {
    int id = 0;
    /// Coins flown, and coins landed so far.
    int total = 0;
    int returned = 0;
    /// Coins the group is worth (can exceed `total`).
    int value = 0;
    float coinMoveADuration = 0;
    float coinMoveBDuration = 0;
    float moveASequenceDelay = 0;
    float moveBSequenceDelay = 0;
    bool collectedSoundPlayed = false;
};

/// The coin-fly component of a scene (on an interface canvas): a pool of `maxCoins` coin
/// pictures handed out in turn, one group per `SpawnBling`, in unscaled time. Positions are in
/// the coins' parent space (this object), y from 0 at the bottom to the canvas's reference
/// height at the top. The newest component is `instance`; it is not cleared on destruction
/// (a destroyed one reads as missing).
class CoinBlinger : public engine::Serializable<CoinBlinger> {
public:
    CoinBlinger() = default;
    CoinBlinger(const CoinBlinger& other);
    ~CoinBlinger() override;
    void VisitFields(engine::FieldVisitor& v);

    static inline engine::Ref<CoinBlinger> instance;
    static inline engine::Event<int> onBlingStart;
    /// Group id, coins credited so far by that group.
    static inline engine::Event<int, int> onBlingUpdate;
    static inline engine::Event<int> onBlingComplete;

    /// Where coins land: its local position is the flight's end.
    engine::Ref<engine::GameObject> coinTarget;
    engine::Ref<engine::AudioSource> burstSound;
    engine::Ref<engine::AudioSource> collectSound;
    std::shared_ptr<engine::AudioClip> multipleBurstCollect;
    std::shared_ptr<engine::AudioClip> singleBurstCollect;
    /// Played when a group's first coin lands; may be empty.
    engine::Ref<TweenSet> collectAnimation;
    engine::AnimationCurve motionCurveA = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve motionCurveB = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    /// The coin template (an object with a `BlingCoin`); without one, bare coins are made.
    engine::Ref<engine::GameObject> blingCoin;
    int maxCoins = 101;
    /// Bounds of the scatter radius, canvas units.
    float minRadius = 35;
    float maxRadius = 150;
    /// The reference height of the enclosing canvas scaler (720 without one).
    float canvasRectHeight = 720;

    /// Starts a group worth `amount` coins at `screenPosition` (the coins' parent space).
    void SpawnBling(glm::vec2 screenPosition, int amount);
    /// Starts a group at a point of the 3-D scene seen through `gameCamera`.
    void SpawnBling(const engine::Camera& gameCamera, glm::vec3 worldPosition, int amount);
    /// A point as a point of the live instance's canvas (z dropped); unchanged without one.
    [[nodiscard]] static glm::vec2 ConvertPosition(glm::vec2 position);
    /// The start point kept on screen for a scatter of `radius`.
    [[nodiscard]] glm::vec2 EndPosOffsetScreenSafe(glm::vec2 start, float radius) const;
    /// Lands `coin` for its group (crediting it and raising the events).
    void CompleteBling(BlingCoin& coin);

    [[nodiscard]] const std::vector<engine::Ref<BlingCoin>>& coins() const { return coins_; }
    [[nodiscard]] const std::map<int, std::shared_ptr<BlingState>>& activeBlings() const { return activeBlings_; }

protected:
    void Awake() override;
    void OnDisable() override { activeBlings_.clear(); }

private:
    BlingCoin& GetCoin();
    std::vector<engine::Ref<BlingCoin>> coins_;
    int coinIndex_ = -1;
    int nextBlingId_ = 0;
    std::map<int, std::shared_ptr<BlingState>> activeBlings_;
    engine::Ref<engine::RectTransform> canvasRect_;
};
