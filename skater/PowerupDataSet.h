#pragma once

#include "core/InstancedDataSet.h"
#include "skater/Powerup.h"

/// The power-ups data set, loaded on first use from "<ResourceRoot>/Datasets/Powerups".
class PowerupDataSet final : public InstancedDataSet<Powerup::Data> {
public:
    static constexpr const char* SET_NAME = "Powerups";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static PowerupDataSet* instance() { return DataSetInstance<PowerupDataSet>::Get(); }
};
