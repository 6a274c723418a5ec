/*
 * Answers how large an object wants to be on one axis and whether layout should place it. One walk
 * over the object's enabled components serves the minimum, preferred and flexible queries. A group
 * met on that walk measures its own children through the same queries, so one request can recurse
 * down the tree. Nothing is cached here, so each call measures afresh.
 */
#include "engine/canvas/LayoutElement.h"

#include <algorithm>

#include "engine/canvas/UIImage.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
enum class Kind { Min, Preferred, Flexible };

float SizeOf(const RectTransform& rect, int axis, Kind kind) {
    const GameObject& object = rect.gameObject();
    float size = 0.0f;
    bool overridden = false;
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* e = GameObject::As<LayoutElement>(c)) {
            const float v = kind == Kind::Min         ? (axis == 0 ? e->minWidth : e->minHeight)
                            : kind == Kind::Preferred ? (axis == 0 ? e->preferredWidth : e->preferredHeight)
                                                      : (axis == 0 ? e->flexibleWidth : e->flexibleHeight);
            // Zero or more replaces what earlier components asked for, even when smaller: text
            // wanting 80 followed by an element with 50 gives 50. With several elements, the last
            // non-negative value wins.
            if (v >= 0.0f) {
                size = v;
                overridden = true;
            }
        } else if (overridden) {
            // Once overridden, groups, texts and images can't raise the size; the walk goes on
            // only for further layout elements.
            continue;
        } else if (const auto* g = GameObject::As<LayoutGroup>(c)) {
            size = std::max(size, kind == Kind::Min         ? g->MinSize(rect, axis)
                                  : kind == Kind::Preferred ? g->PreferredSize(rect, axis)
                                                            : g->FlexibleSize(rect, axis));
        } else if (const auto* t = GameObject::As<Text>(c); t && kind == Kind::Preferred) {
            size = std::max(size, axis == 0 ? t->preferredWidth() : t->preferredHeight());
        } else if (const auto* img = GameObject::As<UIImage>(c); img && img->sprite && kind == Kind::Preferred) {
            // A sprite 64 wide with 50 pixels per unit asks for 64 * 100 / 50 = 128.
            size = std::max(size, img->sprite->size()[axis] * 100.0f / img->sprite->pixelsPerUnit());
        }
    }
    return size;
}
} // namespace

void LayoutElement::VisitFields(FieldVisitor& v) {
    Field(v, "ignoreLayout", ignoreLayout);
    Field(v, "minWidth", minWidth);
    Field(v, "minHeight", minHeight);
    Field(v, "preferredWidth", preferredWidth);
    Field(v, "preferredHeight", preferredHeight);
    Field(v, "flexibleWidth", flexibleWidth);
    Field(v, "flexibleHeight", flexibleHeight);
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) { return SizeOf(rect, axis, Kind::Min); }

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    // A preferred size below the minimum is raised to it: minimum 120 and preferred 80 give 120.
    return std::max(GetMinSize(rect, axis), SizeOf(rect, axis, Kind::Preferred));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) { return SizeOf(rect, axis, Kind::Flexible); }

bool LayoutUtility::TakesPart(const RectTransform& rect) {
    if (!rect.gameObject().activeInHierarchy()) return false;
    std::vector<LayoutElement*> elements;
    rect.gameObject().GetComponents(elements);
    // An object with no layout element passes, since none_of is true for an empty list.
    return std::none_of(elements.begin(), elements.end(),
                        [](const LayoutElement* e) { return e->isActiveAndEnabled() && e->ignoreLayout; });
}

LayoutElement::~LayoutElement() = default;

} // namespace engine
