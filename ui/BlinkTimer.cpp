/*
 * Counts down a delay, then the blinking time, and derives visibility from the time left instead
 * of keeping a toggle. The renderers are gathered once and reused, so ones added later do not
 * blink.
 */
#include "ui/BlinkTimer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

BlinkTimer::BlinkTimer(const BlinkTimer& other) : engine::Serializable<BlinkTimer>(other) {}

BlinkTimer::~BlinkTimer() = default;

void BlinkTimer::Show(bool show) {
    isShown = show;
    if (!gathered_) {
        gathered_ = true;
        for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(false))
            if (r->enabled()) renderers_.emplace_back(r);
    }
    for (const engine::Ref<engine::Renderer>& r : renderers_)
        if (r) r->SetEnabled(show);
}

void BlinkTimer::Play(float delaySeconds, float time) {
    Show(true);
    SetEnabled(true);
    remaining = time;
    delay = delaySeconds;
}

void BlinkTimer::Update() {
    if (remaining <= 0) return;
    const float dt = engine::Time::deltaTime();
    if (delay > 0) {
        delay -= dt;
        return;
    }
    remaining -= dt;
    // The parity of the step decides: 1.4 s left gives 11.2, step 11, shown; 1.5 s gives step 12,
    // hidden.
    const float rate = remaining <= 1 ? 16.0f : 8.0f;
    // The blinking ends hidden, even when the last frame overshoots below 0.
    const bool wanted = remaining > 0 && (static_cast<int>(remaining * rate) & 1) != 0;
    if (wanted != isShown) Show(wanted);
    if (remaining <= 0) SetEnabled(false);
}
