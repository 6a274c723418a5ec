/*
 * Switches hazard detection and the movement's shield in opposite directions, as one step.
 */
#include "skater/PowerupShield.h"

#include "skater/Skater.h"

void PowerupShield::Shield(bool on) {
    Skater* skater = PlayerSkater();
    if (skater == nullptr) return;
    skater->DetectHazards(!on);
    if (skater->movement) skater->movement->EnableShield(on);
}
