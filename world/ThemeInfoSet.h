#pragma once

#include "engine/resources/Asset.h"

#include <memory>
#include <vector>

class ThemeInfo;

/// The themes of the game, indexed by theme id (a data asset made in the editor). Each theme
/// asset's name is its folder name for the sky faces and the baked-mesh cache.
class ThemeInfoSet : public engine::DataAsset {
public:
    /// The themes; index = theme id. An entry may be null when its asset is missing.
    std::vector<std::shared_ptr<ThemeInfo>> data;

    void VisitFields(engine::FieldVisitor& v) override;

    /// The set, loaded from "<ResourceRoot>/ThemeSet" on first use; null when it cannot load
    /// (then asked again on the next use).
    [[nodiscard]] static ThemeInfoSet* instance();
    /// Holds `set` as the instance (tests); null drops the held set.
    static void SetInstance(std::shared_ptr<ThemeInfoSet> set);

private:
    static inline std::shared_ptr<ThemeInfoSet> instance_;
};
