#pragma once

#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <glm/vec2.hpp>

/// A graph object for development, one at a time. Samples are accepted and not drawn.
class DebugGraph : public engine::Serializable<DebugGraph> {
public:
    static constexpr int SHADE_SCALE = 5;

    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "pos", pos);
        engine::Field(v, "size", size);
        engine::Field(v, "shadowOffset", shadowOffset);
    }

    glm::vec2 pos{-0.5f, -0.5f};
    glm::vec2 size{1, 1};
    int shadowOffset = 1;

    /// The graph, first creating an object "DebugGraph" with one when none exists.
    static DebugGraph* GetInstance();
    /// Does nothing.
    void AddData(float sample, int dataSet) {
        (void)sample;
        (void)dataSet;
    }

protected:
    void Awake() override { instance_ = this; }
    void OnDestroy() override {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline DebugGraph* instance_ = nullptr;
};
