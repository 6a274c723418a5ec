#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The simulated store's products, read from a settings file under content/
/// ("Platform/StoreCatalogue": {"purchasesPageSize": n, "products": [{"productId", "title",
/// "description", "price", "priceAmountMicros", "currency"}]}).
class StoreCatalogue {
public:
    struct Product {
        std::string productId;    ///< lower case, as the game asks for it
        std::string title;
        std::string description;
        std::string price;        ///< display text ("$0.99")
        std::int64_t priceAmountMicros = 0;
        std::string currency;     ///< ISO 4217 code
    };

    /// Reads the catalogue resource `path`. Throws std::runtime_error naming the file when it is
    /// missing or an entry is malformed (no id, an id with upper-case letters, a negative price, a
    /// repeated id).
    [[nodiscard]] static StoreCatalogue Load(const std::string& path = "Platform/StoreCatalogue");

    [[nodiscard]] const Product* Find(const std::string& productId) const;
    [[nodiscard]] const std::vector<Product>& products() const { return products_; }
    /// Purchases listed per page of the purchases call (at least 1).
    [[nodiscard]] int purchasesPageSize() const { return pageSize_; }
    /// The store's product-details JSON text for `product`.
    [[nodiscard]] static std::string DetailsJson(const Product& product);

private:
    std::vector<Product> products_;
    int pageSize_ = 100;
};

}  // namespace platform
