#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/resources/Serializable.h"
#include "engine/render/MinMaxCurve.h"
#include "engine/resources/Fields.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

/// One live particle. Positions and velocities are in the system's simulation space: relative
/// to its transform (Local) or in world axes (World).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float startLifetime = 1.0f;     ///< seconds
    float remainingLifetime = 1.0f; ///< seconds; at 0 or below the particle dies
    float startSize = 1.0f;         ///< metres
    Color startColor = Color::white();
    float rotation = 0.0f;          ///< degrees about the view axis
    std::uint32_t randomSeed = 0;   ///< per-particle random value, fixed at emission
    /// Age as a fraction of the lifetime, 0 at birth, 1 at death.
    [[nodiscard]] float normalizedAge() const {
        return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

/// Particles simulated on the CPU, stepped in the object's Update with the scaled frame time
/// (or the unscaled one). Modules are plain fields, changed at any time; new values reach new
/// particles (start settings) or every particle (over-lifetime settings) from the next step.
/// Random numbers come from the system's own generator, seeded by `randomSeed`, so a headless
/// run replays exactly.
class ParticleSystem final : public Serializable<ParticleSystem> {
public:
    struct MainModule {
        float duration = 5.0f;  ///< seconds of one emission cycle
        bool loop = true;
        float startDelay = 0.0f;
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxCurve startRotation{0.0f};
        MinMaxGradient startColor{Color::white()};
        /// Times the world's gravity, (0, -9.81, 0) m/s².
        float gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;
        void VisitFields(FieldVisitor& v);
    };
    struct Burst {
        float time = 0.0f;  ///< seconds into the cycle
        MinMaxCurve count{30.0f};
        int cycleCount = 1; ///< 0 = every interval for the whole cycle
        float repeatInterval = 0.01f;
        void VisitFields(FieldVisitor& v);
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};  ///< particles per second, over the cycle
        std::vector<Burst> bursts;
        void VisitFields(FieldVisitor& v);
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  ///< cone half angle, degrees
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        void VisitFields(FieldVisitor& v);
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve x{0.0f}, y{0.0f}, z{0.0f};
        ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
        void VisitFields(FieldVisitor& v);
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        MinMaxGradient color{Color::white()};
        void VisitFields(FieldVisitor& v) { Field(v, "enabled", enabled), Field(v, "color", color); }
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve size{1.0f};
        void VisitFields(FieldVisitor& v) { Field(v, "enabled", enabled), Field(v, "size", size); }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    std::uint32_t randomSeed = 0x2545F491u;

    /// The modules by their names ("main", "emission", ...) and "randomSeed"; each field by
    /// the name it has here.
    void VisitFields(FieldVisitor& v);

    /// Starts (or resumes) emitting; with children also every particle system below.
    void Play(bool withChildren = true);
    /// Ends emission and playing; with `StopEmitting` the live particles go on until they die.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes every particle (the play state stays).
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, played or not.
    void Emit(int count);
    /// Steps by `seconds` at once (from a fresh start when `restart`).
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    /// Played and not stopped. A system that ends its last cycle (not looping) stays playing
    /// until its particles are gone; `Stop` ends playing at once while the particles fade.
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool isEmitting() const { return emitting_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    [[nodiscard]] bool isStopped() const { return !playing_ && !paused_; }
    /// Playing, or with live particles.
    [[nodiscard]] bool IsAlive() const { return playing_ || !particles_.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    [[nodiscard]] float time() const { return cycleTime_; }

    /// Copies up to `out.size()` live particles; returns how many.
    int GetParticles(std::span<Particle> out) const;
    /// Replaces the live particles with the first `count` of `in` (at most `maxParticles`;
    /// dead ones dropped). The play state does not change.
    void SetParticles(std::span<const Particle> in, int count);
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

    /// A particle's colour and size now (start values times the over-lifetime modules).
    [[nodiscard]] Color CurrentColor(const Particle& p) const;
    [[nodiscard]] float CurrentSize(const Particle& p) const;

    /// One simulation step of `dt` seconds (what Update does with the frame time).
    void Step(float dt);

protected:
    /// Plays when `main.playOnAwake` is set and it is not playing yet.
    void OnEnable() override;
    void Update() override;

private:
    template <class F>
    void ForTree(bool withChildren, F&& f);
    float Random01();
    void EmitOne(float cycleFraction);
    void EmitBursts(float from, float to);

    std::vector<Particle> particles_;
    float cycleTime_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t rng_ = 0;
    bool rngSeeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
};

} // namespace engine
