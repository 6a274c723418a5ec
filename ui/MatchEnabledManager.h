/*
 * Holds the target and listener pairs together with the last state passed on, which lets the
 * per-frame check leave listeners alone while nothing changes.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

/// Mirrors the active state of target objects onto their listeners.
class MatchEnabledManager : public engine::Serializable<MatchEnabledManager> {
public:
    struct ActiveListener {
        /// A label for designers.
        std::string name;
        engine::Ref<engine::GameObject> target;
        std::vector<engine::Ref<engine::GameObject>> listeners;
        // The target state last applied, kept at run time only: VisitFields leaves it out.
        bool lastState = false;
        void VisitFields(engine::FieldVisitor& v);
    };

    void VisitFields(engine::FieldVisitor& v);

    std::vector<ActiveListener> activeListeners;

protected:
    void OnEnable() override;
    void Update() override;

private:
    static void Apply(ActiveListener& entry, bool force);
};
