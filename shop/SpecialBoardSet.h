#pragma once

#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"

/// The special boards data set, loaded on first use from "<ResourceRoot>/Datasets/SpecialBoards".
class SpecialBoardSet final : public InstancedDataSet<BoardSkin::SpecialBoardData> {
public:
    static constexpr const char* SET_NAME = "SpecialBoards";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static SpecialBoardSet* instance() { return DataSetInstance<SpecialBoardSet>::Get(); }
};
