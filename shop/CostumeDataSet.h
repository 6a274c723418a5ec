#pragma once

#include <vector>

#include "core/GameData.h"
#include "core/InstancedDataSet.h"
#include "shop/Costume.h"
#include "shop/WinnablePool.h"

/// The costume sets data set, loaded on first use from "<ResourceRoot>/Datasets/Costumes".
class CostumeDataSet final : public InstancedDataSet<Costume::Data> {
public:
    static constexpr const char* SET_NAME = "Costumes";
    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static CostumeDataSet* instance() { return DataSetInstance<CostumeDataSet>::Get(); }
    /// The indices of `GetIndices(activeOnly)` (in its order) whose set belongs to `character`.
    [[nodiscard]] std::vector<int> GetCostumeIndices(int character, bool activeOnly) const {
        std::vector<int> out;
        for (int i : GetIndices(activeOnly))
            if (GetData(i)->character == character) out.push_back(i);
        return out;
    }
    /// The prize pool of one body location (0 to 3), or of whole sets (`partIndex` below 0: a set
    /// counts as unowned while any part is missing). See `WinnablePool`.
    [[nodiscard]] std::vector<DataSetItem*> GetWinnableItems(int partIndex) {
        return WinnablePool(*this, [partIndex](int i) {
            return partIndex < 0 ? GameData::GetCostumeAvailable(i) : GameData::GetCostumePartAvailable(i, partIndex);
        });
    }
};
