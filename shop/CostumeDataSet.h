#pragma once

#include "core/InstancedDataSet.h"
#include "shop/Costume.h"

/// The costume sets data set, loaded on first use from "<ResourceRoot>/Datasets/Costumes".
class CostumeDataSet final : public InstancedDataSet<Costume::Data> {
public:
    static constexpr const char* SET_NAME = "Costumes";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static CostumeDataSet* instance() { return DataSetInstance<CostumeDataSet>::Get(); }
};
