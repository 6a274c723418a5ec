/*
 * Keeps an object's pose relative to its parent, derives world values from it, and moves the
 * object between the lists that own it. World setters convert through the parent into the local
 * fields, so the local pose is the state and world_ is a cache filled on demand by world(). A
 * change of a local field or of parent_ must be followed by Invalidate, or readers get the old
 * pose. Ownership lies in the parent's children_ or the scene's roots_, and reordering or
 * reparenting passes the same unique_ptr from one place to another.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/scene/Scene.h"

namespace engine {


// Copies the local pose but not parent_, children_ or world_. The copy therefore starts detached
// and childless, with a stale cache that the first read fills.
Transform::Transform(const Transform& other)
    : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

std::unique_ptr<Component> Transform::Clone() const { return std::make_unique<Transform>(*this); }

glm::vec3 Transform::localEulerAngles() const { return Quat::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = Quat::Euler(degrees);
    Invalidate();
}

// The flag is cleared before the descent. Each child goes through Invalidate, which skips a
// subtree that is already stale, so several setters in a row walk the hierarchy once.
void Transform::InvalidateTree() const {
    world_.fresh = false;
    for (const auto& child : children_) child->transform().Invalidate();
}

const Transform::WorldPose& Transform::world() const {
    if (!world_.fresh) {
        // Translation * rotation * scale, written out: the rotation's columns scaled, the
        // position last (the three matrix products give the same numbers at four times the cost).
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                              glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
        // The parent's pose is refreshed first, by recursion up the chain. This keeps the rule
        // that a fresh transform has fresh ancestors, on which the early stop in Invalidate
        // depends.
        if (parent_) {
            const WorldPose& up = parent_->world();
            world_.matrix = up.matrix * local;
            world_.rotation = up.rotation * localRotation_;
        } else {
            world_.matrix = local;
            world_.rotation = localRotation_;
        }
        world_.fresh = true;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

// Undoes the parent's matrix to find the local position. With a parent at (10, 0, 0), yaw 90 and
// scale 2, world (12, 0, 0) becomes (2, 0, 0) without the offset, (0, 0, 2) without the yaw and
// (0, 0, 1) without the scale.
void Transform::SetPosition(glm::vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Invalidate();
}

glm::quat Transform::rotation() const { return world().rotation; }

void Transform::SetRotation(glm::quat q) {
    q = glm::normalize(q);
    // World rotation is parent * local, so local is inverse(parent) * world. Normalizing the
    // product keeps rounding errors from building up over repeated calls.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    Invalidate();
}

glm::vec3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

// Multiplies the scales up the chain axis by axis and leaves rotations out.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat q) {
    SetPosition(p);
    SetRotation(q);
}

glm::mat4 Transform::localToWorldMatrix() const { return world().matrix; }

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

glm::vec3 Transform::TransformVector(glm::vec3 v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(glm::vec3 v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0.0f));
}

// A Self delta is turned by the rotation but not scaled, so its length is in world units even
// under a scaled parent.
void Transform::Translate(glm::vec3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat q = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; multiplying on the left, as
    // below, turns about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
    const glm::quat q = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    const glm::quat q = Quat::AngleAxis(degrees, axis);
    // The offset from the point is turned, then the object itself by the same amount. About the
    // origin, yaw 90 takes (0, 0, 1) to (1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 dir = target - position();
    // The limit is on the squared length: a target nearer than 1e-6 gives no usable direction, and
    // the rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(std::size_t index) const {
    if (index >= children_.size()) throw std::out_of_range("child index out of range");
    return &children_[index]->transform();
}

// Each pass looks up one name among the direct children and cuts it off the path. There is no
// backtracking: if the first "A" has no "B", "A/B" gives null even when a later "A" has one. An
// empty path also gives null, never this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (t && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : t->children_)
            if (child->name() == step) {
                next = &child->transform();
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

// The walk begins at this transform, so it counts as a child of itself. SetParent relies on that
// to refuse self-parenting.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

std::vector<std::unique_ptr<GameObject>>& Transform::OwnerList() const {
    if (parent_) return parent_->children_;
    Scene* scene = gameObject().scene_;
    if (!scene) throw std::logic_error("this object has no owner yet");
    return scene->roots_;
}

// The pointer is moved out before the erase, which then destroys just an empty slot and not the
// object. parent_ is left untouched for the caller to update.
std::unique_ptr<GameObject> Transform::TakeFromOwner() {
    auto& list = OwnerList();
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == &gameObject(); });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

std::size_t Transform::GetSiblingIndex() const {
    auto& list = OwnerList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &gameObject()) return i;
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    auto& list = OwnerList();
    std::unique_ptr<GameObject> owned = TakeFromOwner();
    // Clamped after the removal, so the index counts the list without this object: moving A to 1
    // in A, B, C gives B, A, C, and 3 is cut to 2, the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(OwnerList().size()); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("cannot parent a transform to itself or one of its descendants");
    // The world pose is read before parent_ changes, since afterwards the same calls would answer
    // for the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    Scene* scene = gameObject().scene();

    // Must come before parent_ is assigned, because OwnerList finds the old list through it.
    std::unique_ptr<GameObject> owned = TakeFromOwner();
    GameObject& go = gameObject();
    parent_ = parent;
    Invalidate();
    if (parent) {
        go.scene_ = nullptr;
        parent->children_.push_back(std::move(owned));
    } else {
        go.scene_ = scene;
        scene->roots_.push_back(std::move(owned));
    }
    // The setters convert through the new parent. World scale 2 under a parent of scale 4 becomes
    // local 0.5.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(worldScale / parentScale);
    }
    // Runs last, when the object is in its new list, because a new parent can change whether it is
    // active in the hierarchy.
    Engine::Current().lifecycle().Refresh(go);
}

} // namespace engine
