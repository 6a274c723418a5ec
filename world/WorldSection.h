#pragma once

#include "world/ResetOnCopy.h"
#include "world/SeededRandom.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

/// One pooled street section, on the root of each section template. It knows its two end markers
/// (children "StartPoint" and "EndPoint"), its length, its links in the street's chain and two
/// queues on which the components inside it register: generate callbacks, run once with the
/// section's own seeded generator when the section is placed, and tear-down callbacks, run when
/// it is recycled. The order of registration (hierarchy order of enabling) is part of the replay
/// format: every callback draws from one generator in queue order.
class WorldSection : public engine::Serializable<WorldSection> {
public:
    using GenerateCallback = std::function<void(SeededRandom&)>;
    using TearDownCallback = std::function<void()>;

    /// The section's own transform; set by the first `Setup`.
    engine::Ref<engine::Transform> xForm;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    /// Distance between the markers' world positions at the first set-up, metres.
    float sectionLength = 0.0f;
    /// Number of 2 m grid steps: the markers' local z distance rounded (halves to even), / 2.
    int32_t sectionSteps = 0;
    /// Placed turned by 180 degrees about the vertical axis.
    bool reversed = false;
    /// Mode bits that came with the section's name from the rules.
    int32_t modeFlags = 0;
    engine::Ref<WorldSection> previous;
    engine::Ref<WorldSection> next;
    /// Rule props generated; lighting baked (never cleared: a pooled section keeps its bake).
    bool rulePropsGenerated = false;
    bool lightingBaked = false;

    /// Called after every generation with the section, when set (nothing in the game sets it).
    static inline std::function<void(WorldSection&)> AddScoreMarker;

    void VisitFields(engine::FieldVisitor& v) { (void)v; }

    /// Runs `callback` at once with the section's generator when the section has been generated
    /// (continuing its sequence); otherwise queues it for the next `Generate`.
    void OnGenerate(GenerateCallback callback);
    /// Queues `callback` for the next `TearDown`.
    void OnTearDown(TearDownCallback callback);
    /// Makes the section's generator from `seed` and runs the queued generate callbacks in order
    /// until the queue is empty (callbacks queued meanwhile run in the same loop).
    void Generate(int32_t seed);
    /// Runs and removes every tear-down callback in order, then drops the generator.
    void TearDown();
    /// The section's generator, or null before `Generate` and after `TearDown`.
    [[nodiscard]] SeededRandom* rng() { return rng_->get(); }

    /// The start and the end along the street: the markers, swapped when reversed.
    [[nodiscard]] engine::Transform* GetStartPoint() const;
    [[nodiscard]] engine::Transform* GetEndPoint() const;

    /// Finds the markers and measures the section (once), generates its rule props and bakes it.
    /// Runs when the section is created and each time it is enabled.
    virtual void Setup();
    /// Generates every rule prop among the children, inactive ones included (once per section).
    void GenerateRuleProps();

    /// Bakes the section's meshes or takes them from the bake cache (see SectionBaker).
    void BakeLighting(bool forceRebake);
    /// Re-dresses a pooled section for the current theme; false (and no change) when a bake is
    /// missing for it.
    [[nodiscard]] bool TryRegenerate();
    /// Undoes the theme dressing: tears the rule props down and removes the bake objects.
    void ThemeTearDown();

protected:
    void Awake() override { Setup(); }
    void OnEnable() override { Setup(); }
    void Start() override { BakeLighting(false); }

private:
    ResetOnCopy<std::deque<GenerateCallback>> generateQueue_;
    ResetOnCopy<std::deque<TearDownCallback>> teardownQueue_;
    ResetOnCopy<std::unique_ptr<SeededRandom>> rng_;
};
