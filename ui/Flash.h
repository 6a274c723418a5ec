#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// Inverts the active state of its items every `timePeriod` seconds of game time, starting at
/// a random phase so that several flashers do not switch in step.
class Flash : public engine::Serializable<Flash> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::vector<engine::Ref<engine::GameObject>> items;
    float timePeriod = 0.25f;
    float timer = 0;

protected:
    void Start() override;
    void Update() override;
};
