#pragma once

#include "engine/resources/Serializable.h"

/// On a parked vehicle prop: moves the body's centre of mass to its child "COM" and holds every
/// wheel collider below with the brakes on.
class VehicleWheelParked : public engine::Serializable<VehicleWheelParked> {
public:
    void VisitFields(engine::FieldVisitor&) {}

protected:
    void Awake() override;
    void Start() override;
};
