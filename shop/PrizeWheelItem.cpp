/*
 * Places one segment on the wheel and switches its glow. Align looks up the parts on first use;
 * until then EnableGlow has no object to switch.
 */
#include "shop/PrizeWheelItem.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

void PrizeWheelItem::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "ID", ID); }

void PrizeWheelItem::Setup() {
    rect = gameObject().GetComponent<engine::RectTransform>();
    engine::Transform* g = transform().Find("Root/SelectedGlow");
    glow = g ? &g->gameObject() : nullptr;
}

void PrizeWheelItem::EnableGlow(bool on) {
    if (engine::GameObject* g = glow.get()) g->SetActive(on);
}

void PrizeWheelItem::Align(int index, float segmentAngle) {
    if (!rect) Setup();
    transform().SetLocalRotation(glm::angleAxis(glm::radians(index * segmentAngle), glm::vec3(0, 0, 1)));
    engine::RectTransform* r = rect.get();
    if (!r) return;
    const engine::Rect area = r->rect();
    const glm::vec2 size(area.width, area.height);
    // The full angle at the tip of a triangle as wide and high as the rectangle. For 200 by 100 it
    // is 90 degrees, so a 45 degree segment halves the width. Zero width gives 0, which must not
    // be divided by.
    const float apex = 2.0f * (90.0f - glm::degrees(std::atan2(size.y, size.x * 0.5f)));
    if (apex <= 0.0f) return;
    glm::vec2 delta = r->sizeDelta();
    delta.x *= segmentAngle / apex;
    r->SetSizeDelta(delta);
}
