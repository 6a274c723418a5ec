/*
 * Follows the event system's selection each frame and eases the scroll position until the selected
 * item lies wholly inside the viewport. An item already in view causes no movement, so free
 * scrolling is left alone until the selection leaves the visible span.
 */
#include "ui/ScrollToSelected.h"

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"

void ScrollToSelected::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "scrollSpeed", scrollSpeed); }

void ScrollToSelected::Awake() {
    scrollRect_ = gameObject().GetComponent<engine::ScrollRect>();
    rectTransform_ = gameObject().GetComponent<engine::RectTransform>();
}

void ScrollToSelected::Update() {
    engine::ScrollRect* scroll = scrollRect_.get();
    engine::RectTransform* view = rectTransform_.get();
    engine::EventSystem* es = engine::EventSystem::current();
    if (!scroll || !view || !scroll->content || !es) return;
    engine::GameObject* selected = es->currentSelectedGameObject();
    engine::RectTransform* content = scroll->content.get();
    // Only direct children of the content count, since the item's local position is used as a
    // position within the content.
    if (!selected || selected->transform().parent() != &content->transform()) return;
    selected_ = selected->GetComponent<engine::RectTransform>();
    if (!selected_) return;
    const float d = view->transform().localPosition().y - selected_->transform().localPosition().y;
    const float ch = content->rect().height;
    const float vh = view->rect().height;
    const float sh = selected_->rect().height;
    const float range = ch - vh;
    // A content no taller than its viewport has nothing to scroll.
    if (range <= 0) return;
    const float n = scroll->normalizedPosition().y;
    const float p = ch - d;
    const float g = range * n;
    // Heights here are measured from the content's bottom, g being the viewport's lower edge. With
    // content 1000, viewport 400, item 100 and n = 1, g is 600 and the item's centre p must lie
    // between 650 and 950. For d = 500, p is 500, so the target is (600 - 150) / 600 = 0.75.
    const float upper = g - sh / 2 + vh;
    const float lower = g + sh / 2;
    float target;
    if (p > upper) target = (g + (p - upper)) / range;
    else if (p < lower) target = (g + (p - lower)) / range;
    else return;
    // Each frame covers a share of the remaining distance, and the horizontal position is drawn
    // towards 0 as well.
    scroll->SetNormalizedPosition(engine::Vec::Lerp(scroll->normalizedPosition(), {0.0f, target}, scrollSpeed * engine::Time::deltaTime()));
}
