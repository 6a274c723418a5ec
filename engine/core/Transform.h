#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

/// Whether a movement is given in world axes or in the object's own axes.
enum class Space { World, Self };

/// Position, rotation and scale of an object relative to its parent, and the hierarchy.
/// Conventions: left-handed, y up, z forward, x right; angles in degrees at the API; Euler
/// angles apply z (roll), then x (pitch), then y (yaw). A child's pose is relative to its
/// parent; the children keep their sibling order.
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;
    [[nodiscard]] std::unique_ptr<Component> Clone() const override;
    [[nodiscard]] detail::ComponentType* componentType() const override {
        return &detail::ComponentTypeOf<Transform>();
    }

    // Local pose.
    [[nodiscard]] glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Invalidate();
    }
    [[nodiscard]] glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        Invalidate();
    }
    [[nodiscard]] glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Invalidate();
    }
    /// Degrees, each in [0, 360).
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    // World pose.
    [[nodiscard]] glm::vec3 position() const;
    void SetPosition(glm::vec3 p);
    [[nodiscard]] glm::quat rotation() const;
    void SetRotation(glm::quat q);
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    /// The world scale, exact only without rotated non-uniform scales above.
    [[nodiscard]] glm::vec3 lossyScale() const;
    void SetPositionAndRotation(glm::vec3 p, glm::quat q);

    [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    [[nodiscard]] glm::mat4 localToWorldMatrix() const;
    [[nodiscard]] glm::mat4 worldToLocalMatrix() const;
    /// A point from local space to world space (position, rotation and scale).
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 p) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    /// A direction: rotation only.
    [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
    [[nodiscard]] glm::vec3 InverseTransformDirection(glm::vec3 d) const;
    /// A vector: rotation and scale.
    [[nodiscard]] glm::vec3 TransformVector(glm::vec3 v) const;
    [[nodiscard]] glm::vec3 InverseTransformVector(glm::vec3 v) const;

    void Translate(glm::vec3 delta, Space space = Space::Self);
    /// Rotates by Euler angles in degrees.
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
    /// Rotates about a world axis through a world point.
    void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
    /// Points forward at `target`, with up as near `worldUp` as it can be.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    // Hierarchy.
    [[nodiscard]] Transform* parent() const { return parent_; }
    /// Reparents (null: to the root of this object's scene), as the last sibling. With
    /// `worldPositionStays` the world pose is kept, otherwise the local pose. Throws
    /// std::invalid_argument when `parent` is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform& root();
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] Transform* GetChild(std::size_t index) const;
    /// A descendant by name or by path of names ("Character/Board"), inactive ones included;
    /// each step takes the first child of that name in sibling order. Null when none.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    /// Index among the siblings (or among the scene's roots).
    [[nodiscard]] std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;
    friend class detail::Lifecycle;
    friend struct detail::Instantiator;
    /// The list that owns this transform's object: the parent's children or the scene's roots.
    std::vector<std::unique_ptr<GameObject>>& OwnerList() const;
    std::unique_ptr<GameObject> TakeFromOwner();
    /// Marks the cached world pose of this transform and its descendants stale; called after every
    /// change of a local pose or a parent. A stale transform's descendants are all stale (a fresh
    /// one is computed from a fresh parent), so the walk stops at the first stale one.
    void Invalidate() const {
        if (world_.fresh) InvalidateTree();
    }
    void InvalidateTree() const;
    struct WorldPose {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool fresh = false;
    };
    /// The world matrix and rotation, recomputed from the parent's only when stale: culling, the
    /// draw list and the game read them many times a frame for few changes.
    const WorldPose& world() const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    mutable WorldPose world_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

} // namespace engine
