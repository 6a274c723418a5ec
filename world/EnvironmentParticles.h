#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

#include <vector>

namespace engine {
class Behaviour;
class ParticleSystem;
} // namespace engine

class EnvironmentParticlesFlipper;

/// The atmosphere that travels with the skater: an environment particle effect with the theme's
/// fog ("on"), or no effect with a second fog ("off"). Each frame it finds the markers behind and
/// ahead of the follow camera and blends between the two, fading over a short distance before a
/// marker. Lives two levels below the skater's root; any other place disables it for good.
class EnvironmentParticles : public engine::Serializable<EnvironmentParticles> {
public:
    /// The active controller, or null.
    static inline EnvironmentParticles* instance = nullptr;

    /// The markers of the generated sections, sorted by z before use.
    std::vector<engine::Ref<EnvironmentParticlesFlipper>> flippers;
    bool needsSorting = false;
    /// The blend: 1 particles on with the on-fog, 0 off with the off-fog.
    float isActive = 1.0f;
    /// The on-fog: the scene fog when the controller starts (the theme's).
    engine::Color fogColor_on;
    float fogStart_on = 0.0f;
    float fogEnd_on = 0.0f;
    /// The off-fog, set in the editor.
    engine::Color fogColor_off;
    float fogStart_off = 0.0f;
    float fogEnd_off = 0.0f;
    /// Metres before a marker over which the blend fades.
    float activationChangeFadeDistance = 10.0f;
    /// The bounded particle system beside this component, switched with the effect (may be unset).
    engine::Ref<engine::Behaviour> bps;
    /// The particle system on this object, found at the first frame (may be absent).
    engine::Ref<engine::ParticleSystem> ps;
    bool bInited = false;

    void VisitFields(engine::FieldVisitor& v);

    /// Adds a marker that is not None while a controller exists.
    static void AddFlipper(EnvironmentParticlesFlipper* flipper);
    /// Removes a marker while a controller exists.
    static void RemoveFlipper(EnvironmentParticlesFlipper* flipper);
    /// 1 for an Activate marker, else 0.
    [[nodiscard]] float GetFlipperValue(const EnvironmentParticlesFlipper& flipper) const;
    /// Sets the scene's fog colour and linear start and end distance (metres).
    void ApplyFogSettings(const engine::Color& color, float start, float end);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool FirstFrame();
    void Blend(float v);
};
