#pragma once

#include <array>
#include <string>

#include "engine/math/Color.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// A frame-rate counter: every `updateInterval` seconds of real time it shows the average frame
/// rate, red below 10, yellow below 30, green otherwise. What it shows is `text` and `color`,
/// for the text element beside it.
class FPSCounter : public engine::Serializable<FPSCounter> {
public:
    void VisitFields(engine::FieldVisitor& v) { engine::Field(v, "updateInterval", updateInterval); }

    /// Seconds between two readings.
    float updateInterval = 0.5f;

    /// The last reading ("59.87 FPS") and its colour.
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] engine::Color color() const { return color_; }

    /// Writes `fps` into the reused 11-character buffer as one to three integer digits, a point,
    /// two truncated decimals, " FPS" and a terminating NUL: 59.876 reads "59.87 FPS".
    /// Returns the visible text's length.
    std::size_t ToNumber(float fps);
    [[nodiscard]] const std::array<char, 11>& buffer() const { return buffer_; }

protected:
    void Start() override { timeleft_ = updateInterval; }
    void Update() override;

private:
    float accum_ = 0;
    int frames_ = 0;
    float timeleft_ = 0;
    std::array<char, 11> buffer_{};
    std::string text_;
    engine::Color color_{1, 1, 1, 1};
};
