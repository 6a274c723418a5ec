/*
 * Runs the interface's event loop: the current system lays out canvases, updates its input
 * modules, chooses one and lets it process. Modules come back into this class to raycast and to
 * change the selection. Enabled systems share a static list, and only the one marked current ticks
 * from Update. Selection changes are guarded against re-entry, so handlers can't nest them.
 */
#include "engine/canvas/EventSystem.h"

#include <algorithm>

#include "engine/canvas/BaseInputModule.h"
#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
// Kept in enabling order; an entry lasts from OnEnable to OnDisable.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> list;
    return list;
}
EventSystem* currentSystem = nullptr;
} // namespace

void EventSystem::VisitFields(FieldVisitor& v) {
    Field(v, "firstSelectedGameObject", firstSelectedGameObject);
    Field(v, "sendNavigationEvents", sendNavigationEvents);
    Field(v, "pixelDragThreshold", pixelDragThreshold);
}

EventSystem* EventSystem::current() { return currentSystem; }
void EventSystem::SetCurrent(EventSystem* system) { currentSystem = system; }

void EventSystem::OnEnable() {
    Systems().push_back(this);
    currentSystem = this;
}

void EventSystem::OnDisable() {
    // Deactivated before the reference is cleared, so currentInputModule still returns it during
    // the call.
    if (auto* m = module_.get()) m->DeactivateModule();
    module_ = nullptr;
    std::erase(Systems(), this);
    // Falls back to the latest enabled system left: enable A then B, disable B, and A is current
    // again.
    if (currentSystem == this) currentSystem = Systems().empty() ? nullptr : Systems().back();
}

bool EventSystem::SetSelectedGameObject(GameObject* object, BaseEventData* data) {
    if (selecting_) return false;
    // Reselecting the same object succeeds without sending events.
    if (object == selected_.get()) return true;
    BaseEventData fallback(this);
    BaseEventData& event = data ? *data : fallback;
    selecting_ = true;
    ExecuteEvents::Execute(selected_.get(), event, &IDeselectHandler::OnDeselect);
    // Assigned between the two sends: deselect handlers still see the old object, select handlers
    // the new one.
    selected_ = object;
    ExecuteEvents::Execute(object, event, &ISelectHandler::OnSelect);
    selecting_ = false;
    return true;
}

void EventSystem::RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) const {
    results.clear();
    const auto raycasters = BaseRaycaster::all();
    std::vector<std::pair<const BaseRaycaster*, int>> priorities;  // asked once per raycaster
    for (BaseRaycaster* r : raycasters)
        if (r->isActiveAndEnabled()) {
            r->Raycast(data, results);
            priorities.emplace_back(r, r->sortOrderPriority());
        }
    auto priorityOf = [&](const BaseRaycaster* r) {
        for (const auto& [raycaster, priority] : priorities)
            if (raycaster == r) return priority;
        // Reached when a hit's module isn't among the raycasters just asked.
        return 0;
    };
    // Priority 2 beats priority 1 whatever the depth; within equal priority depth 5 precedes 3,
    // then the nearer hit, then the lower index. Full ties keep the order they were added in.
    std::stable_sort(results.begin(), results.end(), [&](const RaycastResult& a, const RaycastResult& b) {
        const BaseRaycaster* ma = a.module.get();
        const BaseRaycaster* mb = b.module.get();
        if (ma != mb) {
            const int pa = priorityOf(ma), pb = priorityOf(mb);
            if (pa != pb) return pa > pb;
        }
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const BaseInputModule* m = module_.get();
    return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Update() {
    if (currentSystem != this) return;
    Tick();
}

void EventSystem::Tick() {
    Canvas::ForceUpdateCanvases();
    std::vector<BaseInputModule*> modules;
    gameObject().GetComponents(modules);
    std::erase_if(modules, [](BaseInputModule* m) { return !m->isActiveAndEnabled(); });
    for (BaseInputModule* m : modules) m->UpdateModule();

    if (!startedSelection_) {
        // Set even when nothing is selected, so a first object assigned later is not picked up
        // here.
        startedSelection_ = true;
        if (auto* first = firstSelectedGameObject.get(); first && !selected_.get()) SetSelectedGameObject(first);
    }

    // The first module that asks wins, even over the current one; the current one stays while
    // no other asks; with none current, the first supported one is taken.
    BaseInputModule* active = module_.get();
    // Only the local is cleared; module_ still holds the disabled module, so the switch below
    // deactivates it.
    if (active && !active->isActiveAndEnabled()) active = nullptr;
    for (BaseInputModule* m : modules)
        if (m->IsModuleSupported() && m->ShouldActivateModule()) {
            active = m;
            break;
        }
    if (!active)
        for (BaseInputModule* m : modules)
            if (m->IsModuleSupported()) {
                active = m;
                break;
            }
    if (active != module_.get()) {
        if (auto* old = module_.get()) old->DeactivateModule();
        module_ = active;
        if (active) active->ActivateModule();
    }
    // Read again because a callback that disables this system sets module_ to null.
    if (auto* m = module_.get()) m->Process();
}

EventSystem::~EventSystem() = default;

} // namespace engine
