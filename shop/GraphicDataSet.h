#pragma once

#include <vector>

#include "core/GameData.h"
#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"
#include "shop/WinnablePool.h"

/// The board graphics data set, loaded on first use from "<ResourceRoot>/Datasets/Graphics".
class GraphicDataSet final : public InstancedDataSet<BoardSkin::GraphicData> {
public:
    static constexpr const char* SET_NAME = "Graphics";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static GraphicDataSet* instance() { return DataSetInstance<GraphicDataSet>::Get(); }
    /// The prize pool: active winnable entries the player does not own (all of them when every
    /// one is owned).
    [[nodiscard]] std::vector<DataSetItem*> GetWinnableItems() {
        return WinnablePool(*this, [](int i) { return GameData::GetBoardPartAvailable(i, BoardPartType::Graphic); });
    }
};
