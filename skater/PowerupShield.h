#pragma once

#include "skater/Powerup.h"

/// The shield: while it runs, hazards do not crash the player's skater.
class PowerupShield : public engine::Serializable<PowerupShield, Powerup> {
protected:
    void OnEnablePowerup() override { Shield(true); }
    void OnDisablePowerup() override { Shield(false); }

private:
    static void Shield(bool on);
};
