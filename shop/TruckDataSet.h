#pragma once

#include <vector>

#include "core/GameData.h"
#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"
#include "shop/WinnablePool.h"

/// The trucks data set, loaded on first use from "<ResourceRoot>/Datasets/Trucks".
class TruckDataSet final : public InstancedDataSet<BoardSkin::TruckData> {
public:
    static constexpr const char* SET_NAME = "Trucks";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static TruckDataSet* instance() { return DataSetInstance<TruckDataSet>::Get(); }
    /// The prize pool: active winnable entries the player does not own (all of them when every
    /// one is owned).
    [[nodiscard]] std::vector<DataSetItem*> GetWinnableItems() {
        return WinnablePool(*this, [](int i) { return GameData::GetBoardPartAvailable(i, BoardPartType::Trucks); });
    }
};
