#pragma once

#include <chrono>
#include <cstdint>
#include <string>

/// One product's details as the store answered them. Texts the store did not give as text are
/// empty.
struct StoreProduct {
    std::string productIdentifier;
    /// Title and description in the store's language.
    std::string localizedTitle;
    std::string localizedDescription;
    /// The price as the store formats it for display.
    std::string price;
    std::string priceCurrencyCode;
    /// The price in millionths of the currency unit.
    std::int64_t priceAmountMicros = 0;
    /// When this cached copy stops being used (UTC): the answer's time plus 15 minutes.
    std::chrono::system_clock::time_point validTil{};
};
