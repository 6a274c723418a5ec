/*
 * Runs the coin fly from a fixed pool of coin objects built in Awake. SpawnBling turns an amount
 * into one group: it picks the timing, takes coins in turn, gives each its path and delays, and
 * shares one BlingState among them. Landing goes through CompleteBling, which frees the coin,
 * counts it for its group and raises the update and complete events. A group stays in
 * activeBlings_ until its last coin lands or this object is disabled.
 */
#include "ui/CoinBlinger.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "ui/BlingCoin.h"
#include "ui/BriskoCanvasScaler.h"
#include "ui/CurveField.h"
#include "ui/TweenSet.h"

namespace {

struct Timing {
    int flown;
    float aLength, aStagger, bLength, bStagger;
};

// Expects a positive amount. Above 50 the group still flies 50 coins, which then carry the whole
// value, and the second move is staggered more tightly: the last of 50 coins waits 49 * 0.007 =
// 0.343 s, against 49 * 0.022 = 1.078 s for an amount of exactly 50.
Timing TimingFor(int amount) {
    if (amount == 1) return {1, 0.25f, 0.1f, 0.5f, 0.15f};
    if (amount <= 25) return {amount, 0.3f, 0.004f, 1.155f, 0.024f};
    if (amount <= 50) return {amount, 0.3f, 0.004f, 1.155f, 0.022f};
    return {50, 0.3f, 0.004f, 0.99f, 0.007f};
}

// The search starts at the object itself and returns the nearest match, or null at the root.
template <class T>
T* FindInParents(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

} // namespace

// Copies the settings only. The pool, the running groups, the canvas rectangle and its height
// start fresh and are filled by the copy's own Awake, so two components do not share coins. A new
// setting has to be added here as well as in VisitFields.
CoinBlinger::CoinBlinger(const CoinBlinger& other)
    : engine::Serializable<CoinBlinger>(other),
      coinTarget(other.coinTarget),
      burstSound(other.burstSound),
      collectSound(other.collectSound),
      multipleBurstCollect(other.multipleBurstCollect),
      singleBurstCollect(other.singleBurstCollect),
      collectAnimation(other.collectAnimation),
      motionCurveA(other.motionCurveA),
      motionCurveB(other.motionCurveB),
      blingCoin(other.blingCoin),
      maxCoins(other.maxCoins),
      minRadius(other.minRadius),
      maxRadius(other.maxRadius) {}

CoinBlinger::~CoinBlinger() = default;

void CoinBlinger::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "coinTarget", coinTarget);
    engine::Field(v, "burstSound", burstSound);
    engine::Field(v, "collectSound", collectSound);
    engine::Field(v, "multipleBurstCollect", multipleBurstCollect);
    engine::Field(v, "singleBurstCollect", singleBurstCollect);
    engine::Field(v, "collectAnimation", collectAnimation);
    CurveField(v, "motionCurveA", motionCurveA);
    CurveField(v, "motionCurveB", motionCurveB);
    engine::Field(v, "blingCoin", blingCoin);
    engine::Field(v, "maxCoins", maxCoins);
    engine::Field(v, "minRadius", minRadius);
    engine::Field(v, "maxRadius", maxRadius);
}

void CoinBlinger::Awake() {
    instance = this;
    if (engine::Canvas* canvas = FindInParents<engine::Canvas>(gameObject()))
        canvasRect_ = canvas->gameObject().GetComponent<engine::RectTransform>();
    if (const auto* scaler = FindInParents<BriskoCanvasScaler>(gameObject())) canvasRectHeight = scaler->referenceResolution.y;
    const glm::vec3 localStart = transform().localPosition();
    for (int i = 0; i < maxCoins; ++i) {
        engine::GameObject* coinObject = blingCoin ? engine::Instantiate(*blingCoin, &transform(), false)
                                                   : engine::GameObject::Create("BlingCoin", &transform());
        BlingCoin* coin = coinObject->GetComponent<BlingCoin>();
        if (!coin) coin = coinObject->AddComponent<BlingCoin>();
        coin->blinger = this;
        coin->startPos = {localStart.x, localStart.y};
        // Pooled coins stay inactive until SpawnBling has given them a path and a group.
        coinObject->SetActive(false);
        coins_.emplace_back(coin);
    }
}

// The pool must not be empty, or the modulo divides by zero; SpawnBling checks this first. The
// index starts at -1, so the first coin handed out is number 0.
BlingCoin& CoinBlinger::GetCoin() {
    coinIndex_ = (coinIndex_ + 1) % static_cast<int>(coins_.size());
    BlingCoin& coin = *coins_[static_cast<std::size_t>(coinIndex_)];
    if (coin.blingState) CompleteBling(coin);  // a coin still flying for an older group lands first
    return coin;
}

// Only y is adjusted. With a height of 720, a start at 650 and radius 100 comes down to 620, while
// a start at 20 and radius 60 moves up by the whole radius to 80.
glm::vec2 CoinBlinger::EndPosOffsetScreenSafe(glm::vec2 start, float radius) const {
    const float h = canvasRectHeight;
    if (start.y > h / 2) {
        if (start.y + radius > h) start.y = h - radius;
    } else if (start.y - radius < 0) {
        start.y += radius;
    }
    return start;
}

void CoinBlinger::SpawnBling(glm::vec2 screenPosition, int amount) {
    if (amount <= 0 || coins_.empty()) return;
    auto state = std::make_shared<BlingState>();
    state->id = nextBlingId_++;
    state->value = amount;
    // Three units per coin within the bounds: by default 5 coins give 35, 20 give 60, and 50 or
    // more give 150.
    const float radius = std::clamp(3.0f * static_cast<float>(amount), minRadius, maxRadius);
    if (amount == 1) {
        // The collect source is shared, so the clip set here also sounds for an older group whose
        // first coin has yet to land.
        if (collectSound) collectSound->SetClip(singleBurstCollect);
    } else {
        if (burstSound) burstSound->Play();
        if (collectSound) collectSound->SetClip(multipleBurstCollect);
    }
    // The coins are children of this object and cannot be active in the scene while it is
    // inactive.
    gameObject().SetActive(true);
    const Timing timing = TimingFor(amount);
    state->coinMoveADuration = timing.aLength;
    state->moveASequenceDelay = timing.aStagger;
    state->coinMoveBDuration = timing.bLength;
    state->moveBSequenceDelay = timing.bStagger;
    const glm::vec3 target = coinTarget ? coinTarget->transform().localPosition() : glm::vec3(0.0f);
    const glm::vec2 safe = EndPosOffsetScreenSafe(screenPosition, radius);
    const float now = engine::Time::unscaledTime();
    for (int i = 0; i < timing.flown; ++i) {
        // This may land a coin of an older group and raise that group's events before the new
        // group is registered.
        BlingCoin& coin = GetCoin();
        coin.SetPosition({screenPosition.x, screenPosition.y, 0.0f});
        coin.startPos = screenPosition;
        coin.coinEndPos = target;
        // A single coin goes exactly to the safe point; larger groups scatter around it within the
        // radius.
        coin.endPos = amount == 1 ? safe : safe + engine::Random::insideUnitCircle() * radius;
        coin.nextMove = now + static_cast<float>(i + 1) * timing.aStagger;
        coin.bMoveDelay = static_cast<float>(i) * timing.bStagger;
        coin.blingState = state;
        coin.gameObject().SetActive(true);
    }
    state->total = timing.flown;
    // Registered before the start event, so a listener can already find the group by its id.
    activeBlings_[state->id] = state;
    onBlingStart.Invoke(state->id);
}

void CoinBlinger::SpawnBling(const engine::Camera& gameCamera, glm::vec3 worldPosition, int amount) {
    const glm::vec3 screen = gameCamera.WorldToScreenPoint(worldPosition);
    glm::vec3 world{screen.x, screen.y, 0.0f};
    if (engine::RectTransform* rect = canvasRect_.get())
        if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, {screen.x, screen.y}, &gameCamera, world))
            world = {screen.x, screen.y, 0.0f};
    SpawnBling(glm::vec2(world.x, world.y), amount);
}

glm::vec2 CoinBlinger::ConvertPosition(glm::vec2 position) {
    CoinBlinger* live = instance.get();
    if (!live || !live->canvasRect_) return position;
    const glm::vec3 local = live->canvasRect_->transform().InverseTransformPoint({position, 0.0f});
    return {local.x, local.y};
}

void CoinBlinger::CompleteBling(BlingCoin& coin) {
    // The coin gives up its group before any event is raised, so a listener that spawns another
    // group can reuse it. The local pointer keeps the state alive after the map entry is erased.
    std::shared_ptr<BlingState> state = std::move(coin.blingState);
    coin.blingState.reset();
    coin.gameObject().SetActive(false);
    // OnDisable empties the map, so a coin landing after that is hidden without credit, sound or
    // events.
    if (!state || !activeBlings_.contains(state->id)) return;
    ++state->returned;
    if (state->returned == 1) {
        if (TweenSet* animation = collectAnimation.get()) {
            animation->HideImmediate();
            animation->Show();
        }
        state->collectedSoundPlayed = true;
        if (collectSound) collectSound->Play();
    }
    const bool complete = state->returned == state->total;
    // The group is removed before the last update and complete events, so listeners to those no
    // longer find it among the active ones.
    if (complete) {
        activeBlings_.erase(state->id);
        GameManager::RefreshCoins();
    }
    // A running total rounded down, not the worth of this coin: 60 coins on 50 pictures give 1, 2,
    // 3, 4, 6 and so on. Multiplying before dividing makes the last landing give exactly the full
    // value, and the double keeps a large product from overflowing an int.
    const int credited = static_cast<int>(static_cast<double>(state->value) * state->returned / state->total);
    onBlingUpdate.Invoke(state->id, credited);
    if (complete) onBlingComplete.Invoke(state->id);
}
