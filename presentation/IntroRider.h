#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

class IntroShot;

/// The player's rider posed in a take. The take places him on the ground; once his `delay` is
/// over he rises, in his local space, onto the take's board: its deck height plus half its
/// trucks' height, plus `offset`.
class IntroRider : public engine::Serializable<IntroRider> {
public:
    glm::vec3 offset{0.0f};
    /// Seconds of game time from the take's start to the rise.
    float delay = 0.0f;

    /// The take above; found at creation.
    engine::Ref<IntroShot> shot;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine Raise();
};
