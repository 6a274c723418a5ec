#pragma once
// A socket on the rider that loose street objects (hats, things that cover the torso) snap into.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class SphereCollider;
class Transform;
}  // namespace engine

class SkaterAttachable;

/// On a trigger sphere of the rider (layer "SkaterAttach"). It pulls in and holds attachables
/// of its own type that come from within `attractAngleCuttoff` of its up axis. The whole rider
/// holds one such attachment at a time: a point refuses while any point holds or pulls one in.
class AttachPoint : public engine::Serializable<AttachPoint> {
public:
    enum class AttachPointType { Hat = 1, CoverTorso = 2 };

    void VisitFields(engine::FieldVisitor& v);

    float attractAngleCuttoff = 45.0f;  ///< degrees from the up axis within which items may come
    float attachRadius = 0.1f;          ///< metres from the point where a free item rests
    float snapRadius = 0.2f;            ///< metres at which the pull ends and the item snaps
    float attractSmooth = 10.0f;        ///< smooth time of the pull = frame time × this
    float rotateSpeed = 15.0f;          ///< degrees per (frame time) the item turns towards its pose
    /// Exact pose for the item; none: it rests on the point's surface facing away from the centre.
    engine::Ref<engine::Transform> fixedAttachPoint;
    AttachPointType type = AttachPointType::Hat;
    /// What the point holds or pulls in.
    std::vector<engine::Ref<SkaterAttachable>> attachables;
    engine::Ref<engine::SphereCollider> sphereCollider;

    /// cos(`attractAngleCuttoff`).
    [[nodiscard]] float angleLimit() const;
    [[nodiscard]] bool hasAttachment() const { return !attachables.empty(); }

    /// True when the player's rider holds nothing at any point and `item` is of this type.
    [[nodiscard]] bool AllowAttach(const SkaterAttachable& item) const;
    /// Parents `item` under the point and lists it (once).
    void Attach(SkaterAttachable& item);
    /// When listed: unlisted and parented under `newParent` (none: the scene root).
    void Detatch(SkaterAttachable& item, engine::Transform* newParent);
    /// Despawns every listed item, last first.
    void Despawn();

protected:
    void Awake() override;
};
