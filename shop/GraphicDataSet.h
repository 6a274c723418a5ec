#pragma once

#include "core/InstancedDataSet.h"
#include "shop/BoardSkin.h"

/// The board graphics data set, loaded on first use from "<ResourceRoot>/Datasets/Graphics".
class GraphicDataSet final : public InstancedDataSet<BoardSkin::GraphicData> {
public:
    static constexpr const char* SET_NAME = "Graphics";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static GraphicDataSet* instance() { return DataSetInstance<GraphicDataSet>::Get(); }
};
