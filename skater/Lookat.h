#pragma once
// Keeps a transform aimed at a target.

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Transform;
}

/// When enabled and late in every frame, the object looks at `target` (plus `offset` when
/// `useOffset` is set).
class Lookat : public engine::Serializable<Lookat> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Transform> target;
    bool useOffset = false;
    glm::vec3 offset{0.0f};

protected:
    void OnEnable() override { Aim(); }
    void LateUpdate() override { Aim(); }

private:
    void Aim();
};
