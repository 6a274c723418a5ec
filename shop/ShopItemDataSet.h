#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/canvas/Sprite.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

/// The shop's money products (coin packs, key packs, doublers, ads removal), loaded on first use
/// from "<ResourceRoot>/ShopItemDataSet".
class ShopItemDataSet final : public engine::DataAsset {
public:
    class ShopItemData {
    public:
        /// The store product id.
        std::string id;
        bool consumable = false;
        std::shared_ptr<engine::Sprite> icon;
        /// What one unit of the product credits.
        int coins = 0;
        int keys = 0;

        /// The translation of "shopitem.<id>".
        [[nodiscard]] std::string GetTitle() const;
        /// The translation of "shopitem.<id>.desc".
        [[nodiscard]] std::string GetDescription() const;

        void VisitFields(engine::FieldVisitor& v) {
            engine::Field(v, "id", id);
            engine::Field(v, "consumable", consumable);
            engine::Field(v, "icon", icon);
            engine::Field(v, "coins", coins);
            engine::Field(v, "keys", keys);
        }
    };

    std::vector<ShopItemData> data;
    /// Product id to position; built once when loaded; a repeated id maps to the later entry.
    std::unordered_map<std::string, int> indexLookup;

    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static ShopItemDataSet* instance();
    static void Forget();
    /// The entry of that product id; null when no entry has it (not a shop item).
    [[nodiscard]] static ShopItemData* GetItem(const std::string& productId);

    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "data", data); }
    void OnEnable() override;
};
