/*
 * Keeps the visual state of an interactive control and finds the neighbour that a directional move
 * should select. Pointer and selection handlers only set flags and call RefreshState, which ranks
 * the flags into one state and starts a colour fade when that state differs from the one shown.
 * Enabled controls enter a shared list in OnEnable and leave it in OnDisable, and FindSelectable
 * searches that list. Selection itself belongs to the EventSystem: Select, OnPointerDown and
 * OnMove ask for it, and `hasSelection_` changes in OnSelect and OnDeselect, or is cleared on
 * disabling.
 */
#include "engine/canvas/Selectable.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/EventData.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
// Holds plain pointers without owning them, so each entry must be erased before its object dies.
// Enabling or disabling a control changes the list and can invalidate a loop over it.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> list;
    return list;
}

/// The point of `rect`'s edge in local direction `dir` (from the centre).
glm::vec3 PointOnEdge(const RectTransform& rect, glm::vec2 dir) {
    const Rect r = rect.rect();
    // Scales the larger component to 1, which lands on the edge of a square: (0.6, 0.8) becomes
    // (0.75, 1), and a 200 by 100 rect centred on the origin gives (75, 50). A zero direction
    // stays at the centre.
    if (glm::dot(dir, dir) > 0.0f) dir /= std::max(std::abs(dir.x), std::abs(dir.y));
    const glm::vec2 p = r.center() + dir * r.size() * 0.5f;
    return {p, 0.0f};
}

// Uses the rect's centre because the Transform's position is the pivot, which may lie on an edge.
// The layout is applied first so the world point is current.
glm::vec3 CentreOf(const Selectable& s) {
    if (auto* rect = s.gameObject().GetComponent<RectTransform>()) {
        rect->ApplyLayout();
        return s.transform().TransformPoint({rect->rect().center(), 0.0f});
    }
    return s.transform().position();
}
} // namespace

void Navigation::VisitFields(FieldVisitor& v) {
    Field(v, "mode", mode);
    Field(v, "selectOnUp", selectOnUp);
    Field(v, "selectOnDown", selectOnDown);
    Field(v, "selectOnLeft", selectOnLeft);
    Field(v, "selectOnRight", selectOnRight);
}

void ColorBlock::VisitFields(FieldVisitor& v) {
    Field(v, "normalColor", normalColor);
    Field(v, "highlightedColor", highlightedColor);
    Field(v, "pressedColor", pressedColor);
    Field(v, "selectedColor", selectedColor);
    Field(v, "disabledColor", disabledColor);
    Field(v, "colorMultiplier", colorMultiplier);
    Field(v, "fadeDuration", fadeDuration);
}

void Selectable::VisitFields(FieldVisitor& v) {
    Field(v, "navigation", navigation);
    Field(v, "transition", transition);
    Field(v, "colors", colors);
    Field(v, "targetGraphic", targetGraphic);
    Field(v, "interactable", interactable_);
}

const std::vector<Selectable*>& Selectable::allSelectables() { return Registry(); }

void Selectable::OnEnable() {
    Registry().push_back(this);
    // A graphic that is already assigned is kept; otherwise the one on the same object is used.
    if (!targetGraphic.get()) targetGraphic = gameObject().GetComponent<Graphic>();
    // Forces a transition even if the new state equals the one shown before disabling.
    shownOnce_ = false;
    RefreshState(true);
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    // Clears the flags so the control does not return pressed or highlighted from input that ended
    // while it was disabled.
    isPointerInside_ = isPointerDown_ = hasSelection_ = false;
    // Called directly because RefreshState does nothing for an inactive component.
    DoStateTransition(SelectionState::Normal, true);
}

// Catches changes that reach no handler here, such as a CanvasGroup turning interaction off or a
// write to `interactable_` by the field visitor.
void Selectable::Update() { RefreshState(false); }

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) {
        EventSystem* es = EventSystem::current();
        // A control that can no longer be used gives up the selection, but only if it holds it.
        if (es && es->currentSelectedGameObject() == &gameObject()) es->SetSelectedGameObject(nullptr);
    }
    RefreshState(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

// The order of the tests is the ranking: disabled beats everything, and a control that is pressed,
// selected and hovered shows as pressed. On release it falls back to selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
    if (!isActiveAndEnabled()) return;
    const SelectionState state = currentSelectionState();
    // Keeps the per-frame call from Update from restarting a running fade.
    if (shownOnce_ && state == shown_) return;
    shown_ = state;
    shownOnce_ = true;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (state) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // The multiplier scales alpha as well as the colour channels, and an instant change is a fade
    // of zero length.
    g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Avoids starting a selection from within a selection change that is still running.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(&gameObject());
}

Selectable* Selectable::FindSelectable(glm::vec3 dir) const {
    if (glm::dot(dir, dir) <= 0.0f) return nullptr;
    dir = glm::normalize(dir);
    glm::vec3 from = transform().position();
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->ApplyLayout();
        // PointOnEdge works in the rect's own axes, so the world direction is turned into local
        // space and the edge point back into world space.
        const glm::vec3 localDir = transform().InverseTransformDirection(dir);
        from = transform().TransformPoint(PointOnEdge(*rect, glm::vec2(localDir)));
    }
    float best = -1e30f;
    Selectable* found = nullptr;
    for (Selectable* s : Registry()) {
        if (s == this || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
        const glm::vec3 to = CentreOf(*s) - from;
        const float along = glm::dot(dir, to);
        // Drops candidates behind or exactly sideways, and also one at the same point, which would
        // make the division below 0 / 0.
        if (along <= 0.0f) continue;
        // Equals the cosine of the angle divided by the distance, so near and well-aligned
        // controls win. One straight ahead at 100 scores 0.01, as does one at 50 that lies 60
        // degrees off (25 / 2500); on a tie the earlier list entry stays.
        const float score = along / glm::dot(to, to);
        if (score > best) {
            best = score;
            found = s;
        }
    }
    return found;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    // An explicit link is final: if it is unset the answer is null, with no search by position.
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.get();
    if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform().rotation() * glm::vec3(-1, 0, 0));
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.get();
    if (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform().rotation() * glm::vec3(1, 0, 0));
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.get();
    // The direction turns with the control, so on a rotated panel "up" means the panel's own up.
    if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform().rotation() * glm::vec3(0, 1, 0));
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
    if (navigation.mode == Navigation::Mode::Vertical || navigation.mode == Navigation::Mode::Automatic)
        return FindSelectable(transform().rotation() * glm::vec3(0, -1, 0));
    return nullptr;
}

void Selectable::OnMove(AxisEventData& data) {
    Selectable* next = nullptr;
    switch (data.moveDir) {
    case MoveDirection::Left: next = FindSelectableOnLeft(); break;
    case MoveDirection::Right: next = FindSelectableOnRight(); break;
    case MoveDirection::Up: next = FindSelectableOnUp(); break;
    case MoveDirection::Down: next = FindSelectableOnDown(); break;
    case MoveDirection::None: break;
    }
    // With no usable neighbour the selection stays put. The active check matters for explicit
    // links, which may name a disabled control that the search would not return.
    if (next && next->isActiveAndEnabled()) data.SetSelectedObject(&next->gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable() && navigation.mode != Navigation::Mode::None) {
        // Runs before the pressed flag is set, so a resulting OnSelect can show the selected state
        // first; the refresh below then moves on to pressed.
        if (EventSystem* es = data.eventSystem()) es->SetSelectedGameObject(&gameObject(), &data);
    }
    // Set even on a control that is not interactable, where the disabled state outranks it.
    isPointerDown_ = true;
    RefreshState(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    isPointerDown_ = false;
    RefreshState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Recorded whatever else is going on, so the highlight can appear once a higher-ranked state
    // ends.
    isPointerInside_ = true;
    RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    RefreshState(false);
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    RefreshState(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    // The control then shows highlighted if the pointer is still over it, or normal if not.
    hasSelection_ = false;
    RefreshState(false);
}

Selectable::~Selectable() = default;

} // namespace engine
