/*
 * Keeps one shared product table and answers lookups by product id through it. The first read
 * loads the asset and later reads reuse the cached pointer until Forget drops it. OnEnable builds
 * the id index that GetItem searches, so the entries must be in place before it runs.
 */
#include "shop/ShopItemDataSet.h"

#include <typeinfo>

#include "core/Global.h"
#include "engine/canvas/Sprite.h"
#include "engine/resources/Resources.h"
#include "online/Translation.h"

namespace {
std::shared_ptr<ShopItemDataSet>& Cached() {
    static std::shared_ptr<ShopItemDataSet> cached;
    return cached;
}
}  // namespace

std::string ShopItemDataSet::ShopItemData::GetTitle() const { return Translation::Get("shopitem." + id); }
std::string ShopItemDataSet::ShopItemData::GetDescription() const { return Translation::Get("shopitem." + id + ".desc"); }

void ShopItemDataSet::OnEnable() {
    if (data.empty() || !indexLookup.empty()) return;
    for (std::size_t i = 0; i < data.size(); ++i) indexLookup[data[i].id] = static_cast<int>(i);
}

ShopItemDataSet* ShopItemDataSet::instance() {
    auto& cached = Cached();
    if (!cached) {
        auto loaded = engine::Resources::Load<ShopItemDataSet>(Global::ResourceRoot() + "/ShopItemDataSet");
        if (loaded && typeid(*loaded) == typeid(ShopItemDataSet)) cached = std::move(loaded);
    }
    return cached.get();
}

void ShopItemDataSet::Forget() { Cached().reset(); }

ShopItemDataSet::ShopItemData* ShopItemDataSet::GetItem(const std::string& productId) {
    ShopItemDataSet* set = instance();
    if (!set) return nullptr;
    const auto it = set->indexLookup.find(productId);
    // Points into the cached set's own vector, so the result must not be held across Forget unless
    // something else keeps the set alive.
    return it == set->indexLookup.end() ? nullptr : &set->data[static_cast<std::size_t>(it->second)];
}
