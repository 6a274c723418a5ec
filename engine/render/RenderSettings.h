#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {

class Material;
class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

/// Scene-wide lighting, fog and sky. Values are in gamma space, as authored.
struct RenderSettings {
    /// Three-colour hemisphere ambient: sky above, equator at the horizon, ground below.
    static inline Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    static inline Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    static inline Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};

    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    /// Metres from the camera (linear fog).
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    /// Per metre (exponential fog).
    static inline float fogDensity = 0.01f;

    /// A "Custom/Skybox" material with the cube map "_Tex"; cameras that clear to the sky
    /// draw it. Null: they clear to their background colour.
    static inline std::shared_ptr<Material> skybox;
    /// The light the devices use as the directional light, when set.
    static inline Ref<Light> sun;

    /// The fog factor at `distance` metres: 1 = no fog, 0 = only fog colour (1 with fog off).
    [[nodiscard]] static float FogFactor(float distance);
    /// Back to the defaults above (tests, scene loads).
    static void Reset();
};

/// Quality knobs the game sets.
struct QualitySettings {
    /// Multiplies every object's screen height before the LOD choice: above 1 keeps detail
    /// further away.
    static inline float lodBias = 1.0f;
    /// Metres; kept as state (the devices draw no shadow maps).
    static inline float shadowDistance = 40.0f;
    /// 0 = no vsync, 1 = every refresh.
    static inline int vSyncCount = 1;
    /// Samples per pixel of the window's picture (1, 2, 4 or 8), clamped to what the driver
    /// offers; taken when the screen's target is made (the window opens or changes size).
    static inline int antiAliasing = 1;
};

} // namespace engine
