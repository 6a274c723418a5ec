#pragma once
// Spins every pickup about its own up axis.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

/// The level's one pickup spinner. Pickups add their transform before their first frame and
/// stay listed for the component's life; a destroyed one reads as none and is skipped.
class PickupGlobalRotator : public engine::Serializable<PickupGlobalRotator> {
public:
    void VisitFields(engine::FieldVisitor& v);

    static inline PickupGlobalRotator* instance = nullptr;

    std::vector<engine::Ref<engine::Transform>> xForms;
    /// Degrees per second.
    float rate = 90;

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void Update() override;
};
