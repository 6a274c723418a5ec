/*
 * Simulates particles on the CPU. `Update` hands the frame time to `Step`, which ages, moves and
 * removes the live particles and then spends the same time on emission, through `EmitBursts` down
 * to `EmitOne`. The play controls only change flags, timers and the particle list, which the next
 * step reads: `emitting_` gates automatic emission, `paused_` freezes everything, and `playing_`
 * lasts until the final particles of a finished cycle are gone. Random draws share one generator,
 * so their number and order decide what a given seed replays.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
constexpr int kMaxCyclesPerStep = 1000;  // a huge step over a tiny cycle stays bounded
// Floor for the cycle length and burst interval, which serve as divisor and loop stride; zero
// would divide by zero or stop the burst times from advancing.
constexpr float kMinDuration = 1e-4f;

// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1. For example
// 0x80000000 gives 0.5.
float SeedRandom(std::uint32_t seed) { return static_cast<float>(seed >> 8) * (1.0f / 16777216.0f); }
} // namespace

void ParticleSystem::MainModule::VisitFields(FieldVisitor& v) {
    Field(v, "duration", duration);
    Field(v, "loop", loop);
    Field(v, "startDelay", startDelay);
    Field(v, "startLifetime", startLifetime);
    Field(v, "startSpeed", startSpeed);
    Field(v, "startSize", startSize);
    Field(v, "startRotation", startRotation);
    Field(v, "startColor", startColor);
    Field(v, "gravityModifier", gravityModifier);
    Field(v, "simulationSpace", simulationSpace);
    Field(v, "simulationSpeed", simulationSpeed);
    Field(v, "useUnscaledTime", useUnscaledTime);
    Field(v, "playOnAwake", playOnAwake);
    Field(v, "maxParticles", maxParticles);
}

void ParticleSystem::Burst::VisitFields(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "count", count);
    Field(v, "cycleCount", cycleCount);
    Field(v, "repeatInterval", repeatInterval);
}

void ParticleSystem::EmissionModule::VisitFields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "rateOverTime", rateOverTime);
    Field(v, "bursts", bursts);
}

void ParticleSystem::ShapeModule::VisitFields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "shapeType", shapeType);
    Field(v, "radius", radius);
    Field(v, "angle", angle);
    Field(v, "position", position);
    Field(v, "scale", scale);
}

void ParticleSystem::VelocityOverLifetimeModule::VisitFields(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "x", x);
    Field(v, "y", y);
    Field(v, "z", z);
    Field(v, "space", space);
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Field(v, "main", main);
    Field(v, "emission", emission);
    Field(v, "shape", shape);
    Field(v, "velocityOverLifetime", velocityOverLifetime);
    Field(v, "colorOverLifetime", colorOverLifetime);
    Field(v, "sizeOverLifetime", sizeOverLifetime);
    Field(v, "randomSeed", randomSeed);
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        // Resuming lifts the pause alone; cycle time, remaining delay and emission debt carry on
        // where they were.
        if (ps.paused_) {
            ps.paused_ = false;
            return;
        }
        // This also holds for a finished non-looping system whose last particles are still alive,
        // so `Play` does nothing until they are gone.
        if (ps.playing_) return;
        ps.playing_ = ps.emitting_ = true;
        ps.cycleTime_ = 0.0f;
        ps.delayLeft_ = ps.main.startDelay;
        ps.emitDebt_ = 0.0f;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& ps) {
        ps.emitting_ = false;
        ps.paused_ = false;
        // Particles that are kept still age and move, since `Step` updates them whatever
        // `playing_` says.
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
        ps.playing_ = false;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        // A stopped system cannot be paused, even while its leftover particles fade.
        if (ps.playing_) ps.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        ps.particles_.clear();
        // Once emission has ended, an empty system has nothing left to play, the same rule that
        // closes `Step`.
        if (!ps.emitting_) ps.playing_ = false;
    });
}

void ParticleSystem::Emit(int count) {
    // Start settings are sampled at the current point of the cycle, and `EmitOne` ignores requests
    // beyond `maxParticles`.
    const float fraction = cycleTime_ / std::max(main.duration, kMinDuration);
    for (int i = 0; i < count; ++i) EmitOne(fraction);
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForTree(withChildren, [&](ParticleSystem& ps) {
        if (restart) {
            ps.particles_.clear();
            // The flags must be cleared before `Play`, which would otherwise just resume or return
            // early and leave the timers as they were.
            ps.playing_ = ps.emitting_ = false;
            ps.paused_ = false;
            ps.Play(false);
        }
        // `Step` returns at once while paused.
        ps.paused_ = false;
        // Fixed sub-steps keep a long fast-forward close to what frames would give.
        for (float left = seconds; left > 0.0f; left -= 1.0f / 30.0f) ps.Step(std::min(left, 1.0f / 30.0f));
        // Leaves the result frozen so `Update` does not advance it; a later `Play` resumes from
        // here. A system that finished during the steps is not marked paused.
        ps.paused_ = ps.playing_;
    });
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in, int count) {
    // Negative counts and limits become 0 before the cast, which would otherwise turn them into
    // huge sizes.
    const std::size_t n = std::min({in.size(), static_cast<std::size_t>(std::max(0, count)),
                                    static_cast<std::size_t>(std::max(0, main.maxParticles))});
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    // The particle's fixed seed supplies the random value, so a two-colour blend stays the same
    // through its whole life instead of flickering.
    return p.startColor * colorOverLifetime.color.Evaluate(p.normalizedAge(), SeedRandom(p.randomSeed));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetime.enabled) return p.startSize;
    return p.startSize * sizeOverLifetime.size.Evaluate(p.normalizedAge(), SeedRandom(p.randomSeed));
}

float ParticleSystem::Random01() {
    // Seeding waits for the first draw, so a `randomSeed` set before then is used; changing it
    // afterwards has no effect on this generator.
    if (!rngSeeded_) {
        // The xorshift below would stay at zero forever from a zero state, hence the replacement.
        rng_ = randomSeed ? randomSeed : 0x2545F491u;
        rngSeeded_ = true;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return SeedRandom(rng_);
}

void ParticleSystem::EmitOne(float fraction) {
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape.enabled) {
        const float twoPi = glm::two_pi<float>();
        switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            // A uniform height with a uniform angle spreads directions evenly over the sphere,
            // without crowding at the poles.
            const float z = Random01() * 2.0f - 1.0f, a = Random01() * twoPi;
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
            // which encloses an eighth of the volume.
            pos = dir * (shape.radius * std::cbrt(Random01()));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // The square root fills the base disc evenly: a draw of 0.25 gives `u` 0.5, and with a
            // 25 degree cone that particle tilts by 12.5 degrees.
            const float u = std::sqrt(Random01()), a = Random01() * twoPi;
            const float tilt = glm::radians(shape.angle) * u;  // spreads outwards with the radius
            pos = {shape.radius * u * std::cos(a), shape.radius * u * std::sin(a), 0.0f};
            dir = {std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt)};
            break;
        }
        case ParticleSystemShapeType::Box:
            // A unit cube around the origin, sized by `shape.scale` below; the direction stays +z.
            pos = {Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f};
            break;
        }
        // Scale and offset move only the birth point, not the direction.
        pos = pos * shape.scale + shape.position;
    }
    Particle p;
    // Each start setting takes its own draw even when its mode ignores it, so switching a mode
    // does not shift the random numbers of later particles.
    p.startLifetime = p.remainingLifetime = std::max(0.0f, main.startLifetime.Evaluate(fraction, Random01()));
    const float speed = main.startSpeed.Evaluate(fraction, Random01());
    p.startSize = main.startSize.Evaluate(fraction, Random01());
    p.rotation = main.startRotation.Evaluate(fraction, Random01());
    p.startColor = main.startColor.Evaluate(fraction, Random01());
    // Puts the 24 random bits where `SeedRandom` reads them, so it returns the same fraction: 0.5
    // becomes 0x80000000 and reads back as 0.5.
    p.randomSeed = static_cast<std::uint32_t>(Random01() * 16777216.0f) << 8;
    // World particles take the transform once, at birth, and do not follow the object afterwards.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // A particle with no lifetime is dropped only here, after its draws have been used.
    if (p.remainingLifetime > 0.0f) particles_.push_back(p);
}

void ParticleSystem::EmitBursts(float from, float to) {
    const float duration = std::max(main.duration, kMinDuration);
    const float fraction = from / duration;
    if (emission.rateOverTime.mode != MinMaxCurve::Mode::Constant || emission.rateOverTime.constant > 0.0f) {
        // The fractional part carries over between steps. At 10 per second and steps of 0.03 s the
        // debt grows by 0.3; the fourth step reaches 1.2, emits one and keeps 0.2.
        emitDebt_ += std::max(0.0f, emission.rateOverTime.Evaluate(fraction, Random01())) * (to - from);
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne(fraction);
    }
    for (const Burst& b : emission.bursts) {
        const float interval = std::max(b.repeatInterval, kMinDuration);
        // With a `cycleCount` of 0 the loop ends only through the time check below.
        for (int c = 0; b.cycleCount == 0 || c < b.cycleCount; ++c) {
            const float t = b.time + interval * static_cast<float>(c);
            // The range includes `from` but not `to`, so a burst on the border of two steps fires
            // once. One timed at or past the cycle length does not fire.
            if (t >= duration || t >= to) break;
            if (t < from) continue;
            const int count = static_cast<int>(std::lround(b.count.Evaluate(fraction, Random01())));
            for (int i = 0; i < count; ++i) EmitOne(t / duration);
        }
    }
}

void ParticleSystem::Step(float dt) {
    dt *= main.simulationSpeed;
    // Also stops the step when `simulationSpeed` is zero or negative.
    if (paused_ || dt <= 0.0f) return;

    // Existing particles age and move; the ones born in this step start fresh.
    glm::vec3 gravity = kGravity * main.gravityModifier;
    // Gravity is given in world axes, so local particles need it turned into the object's axes.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        glm::vec3 extra(0.0f);
        if (velocityOverLifetime.enabled) {
            const float age = p.normalizedAge(), r = SeedRandom(p.randomSeed);
            extra = {velocityOverLifetime.x.Evaluate(age, r), velocityOverLifetime.y.Evaluate(age, r),
                     velocityOverLifetime.z.Evaluate(age, r)};
            // The extra velocity is converted only when its space differs from the one the
            // particles live in. It shifts the position and is not added to `p.velocity`, so it
            // does not build up.
            if (velocityOverLifetime.space != main.simulationSpace)
                extra = velocityOverLifetime.space == ParticleSystemSimulationSpace::Local
                            ? transform().TransformDirection(extra)
                            : transform().InverseTransformDirection(extra);
        }
        p.position += (p.velocity + extra) * dt;
    }
    // Removing the dead before emitting frees their places under `maxParticles`.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (playing_ && emitting_) {
        float run = dt;
        // The delay uses up only its share of the step: 0.02 s left in a 0.05 s step leaves 0.03 s
        // for emission.
        if (delayLeft_ > 0.0f) {
            const float used = std::min(delayLeft_, run);
            delayLeft_ -= used;
            run -= used;
        }
        const float duration = std::max(main.duration, kMinDuration);
        // One step may cross several cycle ends. With a 1 s loop at 0.9 s and 0.3 s to run, it
        // emits for 0.9 to 1, then for 0 to 0.2 of the next cycle.
        for (int cycles = 0; run > 0.0f && emitting_ && cycles < kMaxCyclesPerStep; ++cycles) {
            const float to = cycleTime_ + run;
            if (to < duration) {
                if (emission.enabled) EmitBursts(cycleTime_, to);
                cycleTime_ = to;
                break;
            }
            if (emission.enabled) EmitBursts(cycleTime_, duration);
            run = to - duration;
            if (main.loop) {
                cycleTime_ = 0.0f;
            } else {
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }
    // Checked after emission, so particles born in the final stretch keep the system playing.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    // Only this system is started; particle systems below it follow their own `playOnAwake`.
    if (main.playOnAwake && !playing_) Play(false);
}

void ParticleSystem::Update() { Step(main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

} // namespace engine
