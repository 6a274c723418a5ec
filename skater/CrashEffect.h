#pragma once
// The post-crash effects' shared machinery: the registry of the four effect instances,
// activation, progress and cancel.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/resources/FieldVisitor.h"

class Rider;

/// A short show that plays on the ragdoll after the player crashes (hamster ball, low gravity,
/// rocket pack, bomb boost). One instance of each type lives in the level, loaded from the
/// templates under "<root>/CrashEffects"; an effect runs exactly while its object is on, and
/// each per-frame step of a running effect calls `UpdateEffect`.
///
/// For a ghost's rider (a replay playback) the effects show without pushing the ragdoll, which
/// the recording drives.
class CrashEffect : public engine::Behaviour {
public:
    enum class Type { None = -1, HamsterBall = 0, LowGravity = 1, RocketPack = 2, BombBoost = 3 };

    static constexpr int TYPE_COUNT = 4;
    /// Display labels by type.
    static inline const std::array<std::string, TYPE_COUNT> typeLabels{"Hamster Ball", "Low Gravity", "Rocket Pack",
                                                                        "Bomb Boost"};
    /// Template and object names by type ("HamsterBall"...).
    static inline const std::array<std::string, TYPE_COUNT> typeNames{"HamsterBall", "LowGravity", "RocketPack",
                                                                       "BombBoost"};

    /// The loaded instances by type; empty until `Load`, and read as empty once the level that
    /// holds them is gone.
    static inline std::array<engine::Ref<CrashEffect>, TYPE_COUNT> crashEffectInstances{};
    /// Progress of the running effect: 0 at activation, 1 or more at its end (the display reads it).
    static inline float progression = 0.0f;
    /// True while an effect runs; the run's crash state waits for it.
    static inline bool active = false;
    /// Replay hook: records an activation (type, duration) in the current recording. Empty
    /// until the replay manager installs it.
    static inline std::function<void(Type, float)> AddCrashEffectToCurrent;

    // --- Registry ---------------------------------------------------------------------------
    /// Instantiates every template under "<root>/CrashEffects" (each named after its type) and
    /// switches the copies off. False, with an error logged, when a template's name is no type
    /// name (it is skipped) or a type has no template.
    static bool Load();
    /// Activates the effect of `effect` on the player's rider with its default duration.
    static void Activate(Type effect);
    /// The same with a recorded duration, which replaces the default after the set-up (replays).
    static void Activate(Type effect, float duration);
    /// Cancels every effect whose object is on (a revive).
    static void Cancel();
    /// The instance of `effect`, or null when it is not loaded.
    [[nodiscard]] static CrashEffect* GetEffectData(Type effect);
    /// The instance's editor duration (s); 0 when it is not loaded.
    [[nodiscard]] static float DefaultDuration(Type effect);
    /// The display label; empty for None.
    [[nodiscard]] static std::string GetLabelFor(Type effect);
    /// The type of a template name; None for any other text.
    [[nodiscard]] static Type TypeFromName(const std::string& name);

    // --- Instance ---------------------------------------------------------------------------
    /// Default duration (s), set in the template.
    float duration = 5.0f;
    /// Duration of the current activation (s).
    float duration_ = 5.0f;
    /// Game time (s) of the activation.
    float startTime = 0.0f;
    /// The rider the effect works on (the player's skater's), and whether it is a ghost's.
    engine::Ref<Rider> rider;
    bool isGhost = false;

    /// Takes the player's rider, switches the object on, restarts the clock and the progress and
    /// runs `SetupEffect`. False (nothing happens) without a player's rider.
    bool Initialize();
    /// `Initialize`, then the given duration.
    bool Initialize(float duration);

    virtual void SetupEffect() = 0;
    virtual void UpdateEffect() = 0;
    /// Clears `active` and switches the object off.
    virtual void End() = 0;
    virtual void CancelEffect() = 0;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Update() override { UpdateEffect(); }
    /// Game time now (s).
    [[nodiscard]] static float Now();
    /// `progression` from the clock: (now − start) / duration.
    void ProgressByTime();
    /// The engine's default ray layers without the rider's own: a ray from inside the ragdoll
    /// measures the street, not the rider's limbs.
    [[nodiscard]] std::uint32_t GroundRayMask() const;

private:
    static void _Activate(Type effect);
};
