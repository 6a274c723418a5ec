/*
 * Sums the rate of each frame until the interval has run out, then formats the average, picks a
 * colour and starts anew. Start must set the countdown first.
 */
#include "core/FPSCounter.h"

#include <cmath>

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

std::size_t FPSCounter::ToNumber(float fps) {
    // Hundredths, truncated, at most five digits: three before the point, two after.
    const long hundredths = static_cast<long>(std::trunc(static_cast<double>(fps) * 100.0)) % 100000;
    const long value = hundredths < 0 ? 0 : hundredths;
    long whole = value / 100;
    const long fraction = value % 100;
    std::size_t n = 0;
    // Digits come out lowest first and are copied back in reverse. The do loop runs at least once,
    // so 0 still prints one digit.
    char digits[3];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0 && count < 3);
    while (count > 0) buffer_[n++] = digits[--count];
    buffer_[n++] = '.';
    buffer_[n++] = static_cast<char>('0' + fraction / 10);
    buffer_[n++] = static_cast<char>('0' + fraction % 10);
    for (char c : {' ', 'F', 'P', 'S'}) buffer_[n++] = c;
    buffer_[n] = '\0';
    return n;
}

void FPSCounter::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    timeleft_ -= dt;
    // A frame with zero time adds no rate but is still counted below.
    if (dt > 0) accum_ += 1.0f / dt;
    ++frames_;
    if (timeleft_ > 0) return;
    // This averages rates, not time: frames of 0.1 s and 0.02 s give (10 + 50) / 2 = 30.
    const float fps = frames_ > 0 ? accum_ / static_cast<float>(frames_) : 0.0f;
    text_.assign(buffer_.data(), ToNumber(fps));
    color_ = fps < 10 ? engine::Color{1, 0, 0, 1} : fps < 30 ? engine::Color{1, 0.92f, 0.016f, 1} : engine::Color{0, 1, 0, 1};
    if (auto* label = gameObject().GetComponent<engine::Text>()) {
        label->SetText(text_);
        label->SetColor(color_);
    }
    timeleft_ = updateInterval;
    accum_ = 0;
    frames_ = 0;
}
