/*
 * Lifts the posed board once: Start launches a routine that waits out the delay, then shifts and
 * optionally turns the node.
 */
#include "presentation/IntroBoard.h"

#include "engine/core/GameObject.h"
#include "engine/routines/Wait.h"
#include "presentation/IntroShot.h"
#include "shop/BoardSkin.h"

void IntroBoard::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "offset", offset);
    engine::Field(v, "delay", delay);
    engine::Field(v, "flipBoard", flipBoard);
}

void IntroBoard::Awake() {
    skin = gameObject().GetComponent<BoardSkin>();
    shot = gameObject().GetComponentInParent<IntroShot>(true);
}

void IntroBoard::Start() { StartRoutine(Raise()); }

float IntroBoard::deckHeight() const { return skin ? skin->deck.height : 0.0f; }

float IntroBoard::trucksHeight() const { return skin ? skin->trucks.height : 0.0f; }

engine::Routine IntroBoard::Raise() {
    co_await engine::WaitForSeconds(delay);
    engine::Transform& t = transform();
    // The heights are read after the wait, when the skin has built the board. Adding to the
    // current position keeps the take's placement: trucks 0.1 high raise it by 0.05.
    t.SetLocalPosition(t.localPosition() + glm::vec3(0.0f, trucksHeight() * 0.5f, 0.0f) + offset);
    if (flipBoard) t.SetLocalEulerAngles(t.localEulerAngles() + glm::vec3(0.0f, 180.0f, 0.0f));
}
