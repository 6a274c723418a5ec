/*
 * Turns a quality level into a frame rate and a detail bias through a table. Start passes on the
 * stored level; the camera must exist by then, or the level is not applied.
 */
#include "core/DeviceIdentifier.h"

#include <array>

#include "engine/application/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "presentation/RenderTargetCamera.h"

namespace {

struct QualityLevel {
    int frameRate;
    float lodBias;
};

// Indexed by the Quality value, so the order must follow that enum.
constexpr std::array<QualityLevel, 5> kLevels{{{30, 0.4f}, {30, 0.6f}, {30, 0.8f}, {60, 0.9f}, {60, 1.0f}}};

} // namespace

void DeviceIdentifier::SetQualityLevel(int quality) {
    // Checked before either setting changes, so a refused level leaves both alone.
    if (RenderTargetCamera::instance == nullptr || quality < 0 || quality >= static_cast<int>(kLevels.size())) return;
    engine::Application::SetTargetFrameRate(kLevels[quality].frameRate);
    engine::QualitySettings::lodBias = kLevels[quality].lodBias;
}

void DeviceIdentifier::Start() {
    SetQualityLevel(engine::Prefs::GetInt("QualitySetting", static_cast<int>(Quality::VERY_HIGH_QUALITY)));
}
