#pragma once
// A projected blob shadow under a prop, switched off when the prop is knocked off its place.

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Projector;
}

/// Takes the `Projector` on its object and listens to every knock-over among its parents: the
/// first one switches the projector off until the object is enabled again.
class ProjectorShadow : public engine::Serializable<ProjectorShadow> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    bool isUnshadowed = false;

    void RemoveShadow();
    [[nodiscard]] engine::Projector* projector() const { return projector_->get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { isUnshadowed = false; }

private:
    ResetOnCopy<engine::Ref<engine::Projector>> projector_;
};
