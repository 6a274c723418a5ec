#pragma once

#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"

/// The decks data set, loaded on first use from "<ResourceRoot>/Datasets/Decks".
class DeckDataSet final : public InstancedDataSet<BoardSkin::DeckData> {
public:
    static constexpr const char* SET_NAME = "Decks";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static DeckDataSet* instance() { return DataSetInstance<DeckDataSet>::Get(); }
};
