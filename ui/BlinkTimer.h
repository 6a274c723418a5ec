#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Renderer;
}

/// Blinks the renderers of its object and its active children: after `delay` seconds of game
/// time, every 1/8 s, every 1/16 s in the last second, ending hidden and disabled.
class BlinkTimer : public engine::Serializable<BlinkTimer> {
public:
    BlinkTimer() = default;
    BlinkTimer(const BlinkTimer& other);
    ~BlinkTimer() override;
    void VisitFields(engine::FieldVisitor&) {}

    float remaining = 0;
    float delay = 0;
    bool isShown = true;

    /// Shows the renderers, enables the timer and blinks for `time` seconds after `delay`.
    void Play(float delay, float time);
    /// Shows or hides the renderers gathered at the first call (those enabled then).
    void Show(bool show);

protected:
    void OnEnable() override { Show(true); }
    void OnDisable() override { remaining = 0; }
    void Update() override;

private:
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    bool gathered_ = false;
};
