#include "skater/Board.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/resources/Fields.h"

void Board::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "animationTarget", animationTarget_);
    engine::Field(v, "frontTruck", frontTruck_);
    engine::Field(v, "rearTruck", rearTruck_);
    engine::Field(v, "frontTruckOffset", frontTruckOffset_);
    engine::Field(v, "rearTruckOffset", rearTruckOffset_);
    engine::Field(v, "truckHeight", truckHeight_);
    engine::Field(v, "deckHeight", deckHeight_);
    engine::Field(v, "jumpTime", jumpTime);
    engine::Field(v, "bGhost", bGhost);
}

void Board::Awake() {
    deckRoot_ = transform().Find("Deck");
}

void Board::UpdatePosition(float step) {
    jumpTimeRemaining = std::max(0.0f, jumpTimeRemaining - step);
    if (const engine::Transform* target = animationTarget_.get())
        transform().SetPositionAndRotation(target->position(), target->rotation());
}

void Board::SetTurn(float turnRate) {
    if (!loaded) return;
    const float a = turnRate / 0.3f;  // radians
    constexpr float kDeg = 57.29578f;
    if (auto* t = frontTruck_.get()) t->SetLocalRotation(engine::Quat::AngleAxis(a * kDeg, {0, 1, 0}));
    if (auto* t = rearTruck_.get()) t->SetLocalRotation(engine::Quat::AngleAxis(-a * kDeg, {0, 1, 0}));
    if (auto* d = deckRoot_.get())
        d->SetLocalRotation(engine::Quat::AngleAxis(std::atan(std::tan(-a) * 0.5f) * kDeg, {0, 0, 1}));
}

void Board::Jump(float crouch) {
    (void)crouch;
    jumpTimeRemaining = jumpTime;
}
