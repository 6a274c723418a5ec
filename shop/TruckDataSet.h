#pragma once

#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"

/// The trucks data set, loaded on first use from "<ResourceRoot>/Datasets/Trucks".
class TruckDataSet final : public InstancedDataSet<BoardSkin::TruckData> {
public:
    static constexpr const char* SET_NAME = "Trucks";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static TruckDataSet* instance() { return DataSetInstance<TruckDataSet>::Get(); }
};
