#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Animator;
}

/// The home scene camera's move out of the splash: the first time this component is enabled it
/// sets "Move" on its camera animator; later enables do nothing.
class SplashToFrontend : public engine::Serializable<SplashToFrontend> {
public:
    static constexpr const char* MOVE_TRIGGER = "Move";

    void VisitFields(engine::FieldVisitor& v);

    /// The camera's animator (set in the scene).
    engine::Ref<engine::Animator> cameraAnimator;

    [[nodiscard]] bool moved() const { return moved_; }

protected:
    void OnEnable() override;

private:
    bool moved_ = false;
};
