/*
 * Reads the store's products from a JSON resource, checks them and looks them up by id. Loading is
 * all or nothing: a failed check throws an error naming the file, so no partly filled catalogue is
 * returned.
 */
#include "platform/StoreCatalogue.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace platform {

StoreCatalogue StoreCatalogue::Load(const std::string& path) {
    const auto file = engine::Resources::FileFor(path, ".json");
    const nlohmann::json root = engine::Resources::ReadJson(file);
    auto fail = [&](const std::string& why) -> std::runtime_error {
        return std::runtime_error("store catalogue " + file.string() + ": " + why);
    };
    if (!root.is_object()) throw fail("missing or not a JSON object");
    StoreCatalogue catalogue;
    // A size of 0 or -5 becomes 1, and a missing one becomes 100.
    catalogue.pageSize_ = std::max(1, root.value("purchasesPageSize", 100));
    // A missing list counts as empty and gives a catalogue without products; only a value of
    // another type is refused.
    const auto& products = root.value("products", nlohmann::json::array());
    if (!products.is_array()) throw fail("\"products\" is not an array");
    std::set<std::string> seen;
    for (const auto& p : products) {
        if (!p.is_object() || !p.contains("productId") || !p["productId"].is_string()) throw fail("a product without an id");
        Product product;
        product.productId = p["productId"].get<std::string>();
        // Only upper-case letters are refused: "coins_100" passes, "Coins_100" throws.
        if (product.productId.empty() ||
            std::any_of(product.productId.begin(), product.productId.end(), [](unsigned char c) { return std::isupper(c); }))
            throw fail("product id \"" + product.productId + "\" must be lower case and not empty");
        // The insert reports false for an id already in the set, which keeps ids unique for Find.
        if (!seen.insert(product.productId).second) throw fail("product \"" + product.productId + "\" listed twice");
        product.title = p.value("title", product.productId);
        product.description = p.value("description", "");
        product.price = p.value("price", "");
        product.priceAmountMicros = p.value("priceAmountMicros", std::int64_t{0});
        product.currency = p.value("currency", "USD");
        if (product.priceAmountMicros < 0) throw fail("product \"" + product.productId + "\" has a negative price");
        catalogue.products_.push_back(std::move(product));
    }
    return catalogue;
}

// Matches the id exactly and returns null when there is none. The pointer leads into this
// catalogue's own list, so it must not outlive it.
const StoreCatalogue::Product* StoreCatalogue::Find(const std::string& productId) const {
    auto it = std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.productId == productId; });
    return it == products_.end() ? nullptr : &*it;
}

std::string StoreCatalogue::DetailsJson(const Product& product) {
    // The ordered type keeps the fields as listed here, where plain json would sort them by name.
    nlohmann::ordered_json details{{"productId", product.productId},
                                   {"type", "inapp"},
                                   {"price", product.price},
                                   {"price_amount_micros", product.priceAmountMicros},
                                   {"price_currency_code", product.currency},
                                   {"title", product.title},
                                   {"description", product.description}};
    return details.dump();
}

}  // namespace platform
