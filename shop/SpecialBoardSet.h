#pragma once

#include <vector>

#include "core/GameData.h"
#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"
#include "shop/WinnablePool.h"

/// The special boards data set, loaded on first use from "<ResourceRoot>/Datasets/SpecialBoards".
class SpecialBoardSet final : public InstancedDataSet<BoardSkin::SpecialBoardData> {
public:
    static constexpr const char* SET_NAME = "SpecialBoards";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static SpecialBoardSet* instance() { return DataSetInstance<SpecialBoardSet>::Get(); }
    /// The prize pool: active winnable entries the player does not own (all of them when every
    /// one is owned).
    [[nodiscard]] std::vector<DataSetItem*> GetWinnableItems() {
        return WinnablePool(*this, [](int i) { return GameData::GetSpecialBoardAvailable(i); });
    }
};
