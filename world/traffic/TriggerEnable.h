#pragma once
// A trigger that switches objects on and off once when something passes through it.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

/// Fires at the first collider to enter: one on "Skater" or "Rider", or any other whose rigid
/// body is not kinematic. Firing switches `objectsToEnable` on and `objectsToDisable` off.
class TriggerEnable : public engine::Serializable<TriggerEnable> {
public:
    void VisitFields(engine::FieldVisitor& v);

    std::vector<engine::Ref<engine::GameObject>> objectsToEnable;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisable;
    /// Re-arm (and undo the switches) at every enable; otherwise it fires once for its life.
    bool resetOnEnable = true;
    bool triggered = false;

    static inline bool setLayers = false;
    static inline int skaterLayer = -1, riderLayer = -1;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Switch(bool fired);
};
