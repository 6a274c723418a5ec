#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Store receipts: the records the store facade reads of an app receipt.
namespace IAP {

/// One in-app purchase entry of a receipt.
struct InAppPurchaseReceipt {
    std::int64_t quantity = 0;
    std::optional<std::string> product_id;
    std::optional<std::string> transaction_id;
    std::optional<std::string> purchase_date;
    std::optional<std::string> original_transaction_id;
    std::optional<std::string> original_purchase_date;
    std::optional<std::string> vendorIdentifier;
};

/// An app receipt and its in-app entries, in receipt order.
struct AppReceipt {
    std::optional<std::string> bundle_id;
    std::optional<std::string> application_version;
    std::vector<std::uint8_t> opaque;
    std::vector<std::uint8_t> hash;
    std::vector<InAppPurchaseReceipt> in_app;
    std::optional<std::string> original_application_version;
    std::vector<std::uint8_t> raw;
};

}  // namespace IAP
