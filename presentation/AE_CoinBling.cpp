/*
 * Turns the "BlingCoins" message into a coin flight by handing a converted start point and the
 * reward to the shared `CoinBlinger`.
 */
#include "presentation/AE_CoinBling.h"

#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "ui/CoinBlinger.h"

AE_CoinBling::AE_CoinBling() {
    RegisterMessage<AE_CoinBling>("BlingCoins", &AE_CoinBling::BlingCoins);
    RegisterMessage<AE_CoinBling>("PresetCoins", &AE_CoinBling::PresetCoins);
}

void AE_CoinBling::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "blingPos", blingPos);
    engine::Field(v, "reward", reward);
}

void AE_CoinBling::BlingCoins() {
    CoinBlinger* blinger = CoinBlinger::instance.get();
    const engine::Transform* from = blingPos.get();
    // Without a blinger or a start point the event is dropped, so no coins fly.
    if (blinger == nullptr || from == nullptr) return;
    const glm::vec3 p = from->position();
    blinger->SpawnBling(CoinBlinger::ConvertPosition({p.x, p.y}), reward);
}
