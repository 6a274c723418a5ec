#pragma once

#include <vector>

#include "core/GameData.h"
#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"
#include "shop/WinnablePool.h"

/// The decks data set, loaded on first use from "<ResourceRoot>/Datasets/Decks".
class DeckDataSet final : public InstancedDataSet<BoardSkin::DeckData> {
public:
    static constexpr const char* SET_NAME = "Decks";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static DeckDataSet* instance() { return DataSetInstance<DeckDataSet>::Get(); }
    /// The prize pool: active winnable entries the player does not own (all of them when every
    /// one is owned).
    [[nodiscard]] std::vector<DataSetItem*> GetWinnableItems() {
        return WinnablePool(*this, [](int i) { return GameData::GetBoardPartAvailable(i, BoardPartType::Deck); });
    }
};
