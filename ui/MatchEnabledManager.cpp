/*
 * Polls each target once per frame and switches its listeners only when the target's state has
 * changed, with a forced pass whenever the component is enabled.
 */
#include "ui/MatchEnabledManager.h"

#include "engine/resources/Fields.h"

void MatchEnabledManager::ActiveListener::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "name", name);
    engine::Field(v, "target", target);
    engine::Field(v, "listeners", listeners);
}

void MatchEnabledManager::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "activeListeners", activeListeners); }

// An empty or destroyed target counts as inactive, so its listeners go off.
void MatchEnabledManager::Apply(ActiveListener& entry, bool force) {
    const bool active = entry.target && entry.target->activeInHierarchy();
    if (!force && active == entry.lastState) return;
    entry.lastState = active;
    for (const engine::Ref<engine::GameObject>& listener : entry.listeners)
        if (listener) listener->SetActive(active);
}

void MatchEnabledManager::OnEnable() {
    // Forced because lastState starts false: listeners left on beside an inactive target would
    // otherwise never be switched off.
    for (ActiveListener& entry : activeListeners) Apply(entry, true);
}

void MatchEnabledManager::Update() {
    for (ActiveListener& entry : activeListeners) Apply(entry, false);
}
