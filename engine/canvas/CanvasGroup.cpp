/*
 * Answers what the canvas groups at and above an object add up to: a product of alphas, or an
 * on/off answer that one group can switch off. The three queries share one upward walk, and
 * CollectUnder in the drawer applies the same alpha rule on the way down, so the two must change
 * together.
 */
#include "engine/canvas/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
/// Calls `f` on each enabled group from `object` upwards until one ignores its parents or
/// `f` returns false.
template <class F>
void WalkGroups(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        std::vector<CanvasGroup*> groups;
        t->gameObject().GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->isActiveAndEnabled()) continue;
            if (!f(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested only after the whole object is done, so groups beside the ignoring one count in
        // either order.
        if (stop) return;
    }
}
} // namespace

void CanvasGroup::VisitFields(FieldVisitor& v) {
    Field(v, "alpha", alpha);
    Field(v, "interactable", interactable);
    Field(v, "blocksRaycasts", blocksRaycasts);
    Field(v, "ignoreParentGroups", ignoreParentGroups);
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1.0f;
    WalkGroups(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool on = true;
    // The assignment is also the walk's answer: the first false is kept and ends it, and with no
    // enabled group the result stays true.
    WalkGroups(object, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool on = true;
    WalkGroups(object, [&](const CanvasGroup& g) { return on = g.blocksRaycasts; });
    return on;
}

CanvasGroup::~CanvasGroup() = default;

} // namespace engine
