#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One purchase pack: a store product that unlocks other products. Times are UTC ticks (100 ns
/// since 0001-01-01).
struct PurchasePack {
    std::string productID;
    /// The unlocked items' product ids, in the given order.
    std::vector<std::string> productIDs;
    /// The offer window, both bounds excluded; used only when `usingDate`.
    std::int64_t validFrom = 0;
    std::int64_t validTo = 0;
    bool usingDate = false;
    std::string title;
    /// Packs from signed texts only: the description and the whole signed source text.
    std::string description;
    std::string raw;

    /// True without a window; else only strictly inside it.
    [[nodiscard]] bool isValidOn(std::int64_t utcTicks) const {
        return !usingDate || (validFrom < utcTicks && utcTicks < validTo);
    }
    /// `isValidOn` the current UTC time.
    [[nodiscard]] bool isValid() const;
    void SetValidPeriod(std::int64_t start, std::int64_t end) {
        validFrom = start;
        validTo = end;
        usingDate = true;
    }
};
