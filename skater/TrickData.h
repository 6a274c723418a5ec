#pragma once
// One trick's definition, loaded from the tricks folder.

#include <string>

#include "engine/resources/Asset.h"
#include "skater/SkaterTrick.h"

namespace engine {
class FieldVisitor;
}

/// One trick asset. The trick controller keys them by `id`.
class TrickData : public engine::DataAsset {
public:
    enum class Priority : std::int32_t { Low = 10, Medium = 20, High = 30 };

    void VisitFields(engine::FieldVisitor& v) override;

    SkaterTrick id = SkaterTrick::None;
    float duration = 0.0f;        ///< seconds
    bool isOneshot = false;       ///< the request is used up when the trick starts
    std::string title;
    SkaterTrickType type = SkaterTrickType::Air;
    bool trackFeet = false;       ///< while it plays the feet follow the animation, not the deck
    Priority priority = Priority::Medium;
    bool immediate = false;       ///< an accepted request cancels the playing trick at once
};
