#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

/// Caps how many instances of a detailed model show their detail near the rider: at most
/// `LIMIT` instances ahead of the rider and within `HIGH_QUALITY_DISTANCE` show "Body/Mesh";
/// the others show "Body/LOD". When the cap is reached, slots move one per frame from the
/// farthest detailed instance to the nearest cheap one. Distances are along the street (z).
class InstanceLimit : public engine::Serializable<InstanceLimit> {
public:
    static constexpr int LIMIT = 10;
    /// Metres ahead of the rider.
    static constexpr float HIGH_QUALITY_DISTANCE = 100.0f;

    /// The player's rider pelvis; the player's skater sets it when its rider is built and it
    /// reads null while there is no player skater. Instances enabled without it do nothing.
    static inline engine::Ref<engine::Transform> riderPelvis;

    /// Instances currently holding a detail slot.
    static inline int count = 0;
    static inline engine::Ref<engine::Transform> furthestShown;
    static inline engine::Ref<engine::Transform> closestNonShown;

    /// This instance holds a detail slot.
    bool shown = false;

    void VisitFields(engine::FieldVisitor& v) { (void)v; }

protected:
    void OnEnable() override;
    void Update() override;
    /// After every instance's Update: hands a freed slot on.
    void LateUpdate() override;
    void OnDisable() override;

private:
    void HighQuality();
    void LowQuality();
    [[nodiscard]] bool Is(const engine::Ref<engine::Transform>& ref) const { return ref.get() == &transform(); }

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> mesh;
    engine::Ref<engine::Transform> lod;
};
