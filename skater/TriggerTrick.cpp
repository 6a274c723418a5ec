/*
 * Turns a collider's passage through a zone into trick requests on the player's controller. The
 * asset's one-shot flag picks the callbacks: one-shot tricks react on entry, the others while
 * staying and on exit. Controller and asset are looked up at every event, and if either is missing
 * the event does nothing.
 */
#include "skater/TriggerTrick.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "skater/Skater.h"
#include "skater/TrickController.h"

namespace {
TrickController* PlayerTricks() {
    return Skater::Instance ? Skater::Instance->gameObject().GetComponent<TrickController>() : nullptr;
}
}  // namespace

void TriggerTrick::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "trick", trick);
}

const TrickData* TriggerTrick::Data() const {
    const TrickController* tricks = PlayerTricks();
    return tricks ? tricks->GetTrick(trick) : nullptr;
}

void TriggerTrick::OnTriggerEnter(engine::Collider&) {
    const TrickData* data = Data();
    if (TrickController* tricks = PlayerTricks(); tricks && data && data->isOneshot) tricks->SetTrickInput(trick);
}

void TriggerTrick::OnTriggerStay(engine::Collider&) {
    const TrickData* data = Data();
    if (TrickController* tricks = PlayerTricks(); tricks && data && !data->isOneshot) tricks->SetTrickInput(trick);
}

void TriggerTrick::OnTriggerExit(engine::Collider&) {
    const TrickData* data = Data();
    TrickController* tricks = PlayerTricks();
    // Another zone may have replaced the request by now; the isHolding check keeps this exit from
    // clearing that one.
    if (tricks && data && !data->isOneshot && tricks->isHolding(trick)) tricks->ClearTrickInput();
}
