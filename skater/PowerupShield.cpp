#include "skater/PowerupShield.h"

#include "skater/Skater.h"

void PowerupShield::Shield(bool on) {
    Skater* skater = PlayerSkater();
    if (skater && skater->movement) skater->movement->EnableShield(on);
}
