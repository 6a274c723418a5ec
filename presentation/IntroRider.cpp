#include "presentation/IntroRider.h"

#include "engine/core/GameObject.h"
#include "engine/routines/Wait.h"
#include "presentation/IntroBoard.h"
#include "presentation/IntroShot.h"

void IntroRider::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "offset", offset);
    engine::Field(v, "delay", delay);
}

void IntroRider::Awake() { shot = gameObject().GetComponentInParent<IntroShot>(true); }

void IntroRider::Start() { StartRoutine(Raise()); }

engine::Routine IntroRider::Raise() {
    co_await engine::WaitForSeconds(delay);
    // The heights are read once the wait is over: the board skin has built the player's board.
    const IntroBoard* board = shot ? shot->board.get() : nullptr;
    const float height = board ? board->deckHeight() + board->trucksHeight() * 0.5f : 0.0f;
    engine::Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + glm::vec3(0.0f, height, 0.0f) + offset);
}
