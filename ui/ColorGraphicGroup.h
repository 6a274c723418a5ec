#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Graphic;
}

/// Gives one colour to many graphics; destroyed members are dropped.
class ColorGraphicGroup : public engine::Serializable<ColorGraphicGroup> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Color color = engine::Color::white();
    std::vector<engine::Ref<engine::Graphic>> elements;
    /// The list's length when the colour was last applied.
    int lastCount = 0;
    /// Re-apply each frame when the list's length changed.
    bool onUpdate = false;

    /// Colours every member; without `force` nothing happens when neither the colour nor the
    /// list's length changed.
    void ChangeColor(const engine::Color& colour, bool force);
    /// Adds a member and re-applies the colour.
    void AddGraphic(engine::Graphic* graphic);

protected:
    void OnEnable() override { ChangeColor(color, true); }
    void Update() override;
};
