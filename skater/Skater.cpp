#include "skater/Skater.h"

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "skater/Board.h"

void Skater::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "rider", rider);
    engine::Field(v, "movement", movement);
    engine::Field(v, "board", board);
    engine::Field(v, "cameraTarget", cameraTarget);
    engine::Field(v, "bGhost", bGhost);
}

void Skater::Awake() {
    if (!Instance) Instance = this;
    if (!movement) movement = gameObject().GetComponent<SkateController>();
    if (!board) board = gameObject().GetComponentInChildren<Board>(true);
    if (!rider) rider = gameObject().GetComponentInChildren<Rider>(true);
}

void Skater::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool Skater::isPlayer() const {
    const GameManager* manager = GameManager::instance;
    if (manager && manager->skater) return manager->skater.get() == this;
    return Instance == this;
}

void Skater::Load() {
    if (rider) rider->skaterAtRest = false;
    if (movement) {
        movement->Load();
        movement->EnableAnimation(true);
    }
}

void Skater::EnableMovement(bool enable) {
    if (movement) movement->EnableMovement(enable);
}

void Skater::Revive(const engine::Transform* at) {
    if (at != nullptr) transform().SetPositionAndRotation(at->position(), at->rotation());
    if (rider) rider->skaterAtRest = false;
    if (movement) {
        movement->Reset();
        movement->EnableMovement(true);
        movement->EnableAnimation(true);
    }
}

void Skater::Cleanup() { EnableMovement(false); }
