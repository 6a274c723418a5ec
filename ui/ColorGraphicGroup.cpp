/*
 * Gives a list of graphics one colour and skips the work when nothing relevant changed. Enabling
 * and adding force a pass; the per-frame check is optional.
 */
#include "ui/ColorGraphicGroup.h"

#include <algorithm>

#include "engine/canvas/Graphic.h"
#include "engine/resources/Fields.h"

void ColorGraphicGroup::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "color", color);
    engine::Field(v, "elements", elements);
    engine::Field(v, "onUpdate", onUpdate);
}

void ColorGraphicGroup::ChangeColor(const engine::Color& colour, bool force) {
    // Replacing a member without changing the length goes unnoticed unless forced.
    if (!force && colour == color && static_cast<int>(elements.size()) == lastCount) return;
    color = colour;
    // Taken before the removals, so the next unforced call after one applies the colour again.
    lastCount = static_cast<int>(elements.size());
    std::erase_if(elements, [](const engine::Ref<engine::Graphic>& g) { return !g; });
    for (const engine::Ref<engine::Graphic>& g : elements) g->SetColor(colour);
}

void ColorGraphicGroup::AddGraphic(engine::Graphic* graphic) {
    elements.emplace_back(graphic);
    ChangeColor(color, true);
}

void ColorGraphicGroup::Update() {
    // The stored colour is compared with itself, so only a changed length triggers a pass.
    if (onUpdate) ChangeColor(color, false);
}
