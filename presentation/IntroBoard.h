#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"
#include "engine/routines/Routine.h"

class BoardSkin;
class IntroShot;

/// The player's board posed in a take. The take places it on the ground; once its `delay` is
/// over it rises by half its trucks' height (wheels on the ground) plus `offset`, in its local
/// space, and turns round with `flipBoard`.
class IntroBoard : public engine::Serializable<IntroBoard> {
public:
    glm::vec3 offset{0.0f};
    /// Seconds of game time from the take's start to the rise.
    float delay = 0.0f;
    bool flipBoard = false;

    /// The board skin on this node and the take above; found at creation.
    engine::Ref<BoardSkin> skin;
    engine::Ref<IntroShot> shot;

    void VisitFields(engine::FieldVisitor& v);

    /// Deck and trucks height of the skin, metres (0 without one).
    [[nodiscard]] float deckHeight() const;
    [[nodiscard]] float trucksHeight() const;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine Raise();
};
