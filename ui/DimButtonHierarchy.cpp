/*
 * Records each graphic's colour and a dimmed version at creation, then compares the button's state
 * with the last one seen every frame and recolours only on a change.
 */
#include "ui/DimButtonHierarchy.h"

#include "engine/canvas/Graphic.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void DimButtonHierarchy::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "images", images); }

void DimButtonHierarchy::Awake() {
    startColors.clear();
    dimmedColors.clear();
    for (const engine::Ref<engine::Graphic>& g : images) {
        // An empty reference still gets an entry, so index i means the same graphic in all three
        // lists.
        const engine::Color c = g ? g->color() : engine::Color::white();
        startColors.push_back(c);
        dimmedColors.push_back({0.4f * c.r, 0.4f * c.g, 0.4f * c.b, 1.0f});
    }
    parentButton_ = gameObject().GetComponent<engine::Selectable>();
}

void DimButtonHierarchy::Update() {
    engine::Selectable* button = parentButton_.get();
    if (!button) return;
    const bool interactable = button->interactable();
    // The flag starts true, so a button disabled from the beginning is dimmed on the first update.
    if (interactable == lastInteractibleState) return;
    lastInteractibleState = interactable;
    for (std::size_t i = 0; i < images.size() && i < startColors.size(); ++i)
        if (engine::Graphic* g = images[i].get()) g->SetColor(interactable ? startColors[i] : dimmedColors[i]);
}
