#pragma once
// A simple animated extra of the street: it plays its controller and is never driven.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class MeshFilter;
}  // namespace engine

/// Plays its animator at `animatorSpeed` from its creation. `SetAnimationController` swaps the
/// controller; `Skin` gives each of its mesh holders the mesh of the holder of the same name
/// under a skin object.
class Bystander : public engine::Serializable<Bystander> {
public:
    void VisitFields(engine::FieldVisitor& v);

    engine::Ref<engine::Animator> animator;
    float animatorSpeed = 1.0f;

    void SetAnimationController(std::shared_ptr<engine::AnimatorController> controller);
    /// Mesh holders are matched by object name, inactive ones included.
    void Skin(engine::GameObject& skin);

protected:
    void Awake() override;

private:
    ResetOnCopy<std::map<std::string, engine::Ref<engine::MeshFilter>>> meshFilterMap_;
};
