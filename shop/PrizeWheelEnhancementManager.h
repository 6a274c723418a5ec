#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class FieldVisitor;
class GameObject;
}  // namespace engine

/// Swaps a wheel's segments for better ones step by step: step i shows its `add` objects and
/// hides the `remove` objects paired with them, position by position.
class PrizeWheelEnhancementManager : public engine::Serializable<PrizeWheelEnhancementManager> {
public:
    struct EnhancementStep {
        std::vector<engine::Ref<engine::GameObject>> add;
        std::vector<engine::Ref<engine::GameObject>> remove;
        void VisitFields(engine::FieldVisitor& v);
        /// For each i: `add`[i] active = on, `remove`[i] active = not on. A missing `remove`
        /// partner leaves nothing hidden for that position.
        void Toggle(bool on);
    };

    void VisitFields(engine::FieldVisitor& v);

    std::vector<EnhancementStep> steps;
    /// The number of steps applied.
    int stepIndex = 0;

    /// Whether another step can be applied.
    [[nodiscard]] bool avaliable() const { return stepIndex < static_cast<int>(steps.size()); }
    /// Applies the next step (callers check `avaliable` first; beyond the last nothing happens).
    void Step();
    /// Undoes every step, in order: the segments shown before the first step are back.
    void Reset();
};
