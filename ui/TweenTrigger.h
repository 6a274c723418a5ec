#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class BaseTween;

/// Restarts the tweens of its target objects when something touches its object (a collision
/// or a trigger volume entering), at most once per `cooldown` seconds of game time.
class TweenTrigger : public engine::Serializable<TweenTrigger> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::vector<engine::Ref<engine::GameObject>> tweenTargets;
    /// Seconds of game time between two fires.
    float cooldown = 0;
    /// Game time of the last fire; starts at 0, so nothing fires before `cooldown` has passed.
    float lastFireTime = 0;

    /// Restarts every tween from its beginning, unless the cooldown is still running.
    void Fire();
    [[nodiscard]] const std::vector<engine::Ref<BaseTween>>& tweens() const { return tweens_; }

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<BaseTween>> tweens_;
};
