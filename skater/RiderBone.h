#pragma once
// One limb of the rider's ragdoll, reporting its knocks to the rider.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

class Rider;

/// Sits on every limb (a rigid body) of the rider. When the limb starts touching something it
/// tells the rider how hard (the relative speed, m/s), where and along which normal. A bone with
/// no rider above it switches itself off.
class RiderBone : public engine::Serializable<RiderBone> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Seconds between two metal-hit sounds of this bone.
    float soundRate = 0.15f;
    /// Game time (s) of this bone's next metal-hit sound.
    float nextSound = 0.0f;
    [[nodiscard]] Rider* rider() const { return rider_.get(); }

protected:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Ref<Rider> rider_;
};
