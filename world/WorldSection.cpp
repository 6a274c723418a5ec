/*
 * Carries one section through its repeated trips between pool and street. `Setup` measures the
 * markers on its first call only; `Generate` drains one callback queue with a newly seeded
 * generator, and `TearDown` drains the other and drops that generator. Whether the generator
 * exists is the only record of the section being generated, so it decides if `OnGenerate` runs a
 * callback or queues it.
 */
#include "world/WorldSection.h"

#include "world/RuleProp.h"
#include "world/SectionBaker.h"

#include "engine/core/GameObject.h"

#include <cmath>

void WorldSection::OnGenerate(GenerateCallback callback) {
    if (*rng_) {
        callback(**rng_);
        return;
    }
    generateQueue_->push_back(std::move(callback));
}

void WorldSection::OnTearDown(TearDownCallback callback) { teardownQueue_->push_back(std::move(callback)); }

void WorldSection::Generate(int32_t seed) {
    // Held locally until the queue is empty: with `*rng_` still null, a callback registered by a
    // running one joins the back of the queue instead of drawing in the middle of it.
    auto generator = std::make_unique<SeededRandom>(seed);
    while (!generateQueue_->empty()) {
        GenerateCallback callback = std::move(generateQueue_->front());
        generateQueue_->pop_front();
        callback(*generator);
    }
    *rng_ = std::move(generator);
    if (AddScoreMarker) AddScoreMarker(*this);
}

void WorldSection::TearDown() {
    while (!teardownQueue_->empty()) {
        TearDownCallback callback = std::move(teardownQueue_->front());
        teardownQueue_->pop_front();
        callback();
    }
    rng_->reset();
}

engine::Transform* WorldSection::GetStartPoint() const { return reversed ? endPoint.get() : startPoint.get(); }

engine::Transform* WorldSection::GetEndPoint() const { return reversed ? startPoint.get() : endPoint.get(); }

void WorldSection::Setup() {
    if (xForm) return;
    xForm = &transform();
    startPoint = transform().Find("StartPoint");
    endPoint = transform().Find("EndPoint");
    if (startPoint && endPoint) {
        sectionLength = glm::distance(startPoint->position(), endPoint->position());
        const float dz = endPoint->localPosition().z - startPoint->localPosition().z;
        // Rounded first, then halved as integers: 20 m gives 10 steps, 1 m gives 0.
        sectionSteps = static_cast<int32_t>(std::nearbyint(dz)) / 2;
    }
    GenerateRuleProps();
    BakeLighting(false);
}

void WorldSection::GenerateRuleProps() {
    if (rulePropsGenerated) return;
    rulePropsGenerated = true;
    for (RuleProp* prop : gameObject().GetComponentsInChildren<RuleProp>(true)) prop->Generate();
}

void WorldSection::BakeLighting(bool forceRebake) { SectionBaker::BakeLighting(*this, forceRebake); }

bool WorldSection::TryRegenerate() { return SectionBaker::TryRegenerate(*this); }

void WorldSection::ThemeTearDown() { SectionBaker::ThemeTearDown(*this); }
