/*
 * Flies a coin in two timed legs: each waits for `nextMove`, then adds unscaled frame time to
 * `lerp` and places the coin by the owner's curve for that leg. The end of the first leg sets the
 * start time of the second, and the end of the second reports to the `CoinBlinger`. Enabling the
 * coin rewinds its progress but leaves route, times and group as they are.
 */
#include "ui/BlingCoin.h"

#include <algorithm>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "ui/CoinBlinger.h"

BlingCoin::BlingCoin(const BlingCoin& other) : engine::Serializable<BlingCoin>(other) {}

BlingCoin::~BlingCoin() = default;

void BlingCoin::SetPosition(glm::vec3 local) {
    // A coin picture with a rectangle is laid out from its anchored position: with its anchors
    // at the parent's lower-left corner (the parent's origin) that is its local position.
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetAnchoredPosition({local.x, local.y});
        rect->SetLocalZ(local.z);
    }
    transform().SetLocalPosition(local);
}

void BlingCoin::OnEnable() {
    moveA_Complete = moveB_Complete = sequence_Complete = false;
    lerp = 0;
}

void BlingCoin::Update() {
    CoinBlinger* owner = blinger.get();
    if (sequence_Complete || !owner || !blingState) return;
    const float now = engine::Time::unscaledTime();
    const float dt = engine::Time::unscaledDeltaTime();
    if (!moveA_Complete) {
        if (now <= nextMove) return;
        lerp += dt;
        const float t = std::clamp(owner->motionCurveA.Evaluate(lerp / blingState->coinMoveADuration), 0.0f, 1.0f);
        const glm::vec2 p = startPos + (endPos - startPos) * t;
        SetPosition({p.x, p.y, transform().localPosition().z});
        if (lerp >= blingState->coinMoveADuration) {
            lerp = 0;
            moveA_Complete = true;
            nextMove = now + bMoveDelay;
        }
        return;
    }
    if (now <= nextMove) return;
    lerp += dt;
    const float t = std::clamp(owner->motionCurveB.Evaluate(lerp / blingState->coinMoveBDuration), 0.0f, 1.0f);
    // The first leg keeps the coin's own z; this one starts at the counter's z, so only x and y
    // change along it.
    const glm::vec3 from{endPos, coinEndPos.z};
    SetPosition(from + (coinEndPos - from) * t);
    if (lerp >= blingState->coinMoveBDuration) {
        moveA_Complete = moveB_Complete = sequence_Complete = true;
        // Called last, with the flags already set, so the owner gets a finished coin and nothing
        // here touches it afterwards.
        owner->CompleteBling(*this);
    }
}
