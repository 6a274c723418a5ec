#include "skater/Skater.h"

void Skater::Load() {
    if (rider) rider->skaterAtRest = false;
}

void Skater::EnableMovement(bool enable) {
    if (movement) movement->EnableMovement(enable);
}

void Skater::Revive(const engine::Transform* at) {
    if (at != nullptr) transform().SetPositionAndRotation(at->position(), at->rotation());
    if (rider) rider->skaterAtRest = false;
    EnableMovement(true);
}

void Skater::Cleanup() { EnableMovement(false); }
