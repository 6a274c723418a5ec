#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/BerNode.h"

/// Store receipts: a PKCS#7 signed-data container in BER whose content is a SET of receipt
/// attributes, one nested SET per in-app purchase. Every shape that differs from the expected
/// one fails the whole read with a `FormatError`.
namespace IAP {

/// The content-type identifier's raw bytes and the one element inside the explicit [0].
struct PKCS7ContentInfo {
    std::vector<std::uint8_t> oid;
    BerNode content;
    /// A constructed SEQUENCE of an OID and a constructed [0] holding exactly one element.
    [[nodiscard]] static PKCS7ContentInfo Parse(const BerNode& node);
};

/// The encapsulated content info of a signed-data SEQUENCE (its third child).
struct PKCS7SignedData {
    PKCS7ContentInfo contentInfo;
    [[nodiscard]] static PKCS7SignedData Parse(const BerNode& node);
};

/// One receipt attribute: SEQUENCE { INTEGER type, INTEGER version, OCTET STRING value }.
struct AppReceiptAttribute {
    std::int64_t type = 0;
    std::int64_t version = 0;
    BerNode value;
    [[nodiscard]] static AppReceiptAttribute Parse(const BerNode& node);
    /// The value's one element, as an INTEGER, respectively a UTF8 or IA5 string.
    [[nodiscard]] std::int64_t ReadInt() const;
    [[nodiscard]] std::string ReadString() const;
};

/// One in-app purchase entry of a receipt.
struct InAppPurchaseReceipt {
    std::int64_t quantity = 0;
    std::optional<std::string> product_id;
    std::optional<std::string> transaction_id;
    std::optional<std::string> purchase_date;
    std::optional<std::string> original_transaction_id;
    std::optional<std::string> original_purchase_date;
    /// Never filled from a receipt.
    std::optional<std::string> vendorIdentifier;

    /// Fills an entry from its OCTET STRING value (a SET of attributes 1701 to 1706).
    [[nodiscard]] static InAppPurchaseReceipt Parse(const BerNode& payload);
    /// "quantity", the five texts (null when absent) in order, and "vendorIdentifier" last when set.
    [[nodiscard]] nlohmann::ordered_json ToJsonObject() const;
    /// That object as JSON text. Never throws: receipt bytes that are not UTF-8 are written
    /// with the replacement character.
    [[nodiscard]] std::string ToJson() const;
};

/// An app receipt and its in-app entries, in receipt order.
struct AppReceipt {
    std::optional<std::string> bundle_id;
    std::optional<std::string> application_version;
    std::vector<std::uint8_t> opaque;
    std::vector<std::uint8_t> hash;
    std::vector<InAppPurchaseReceipt> in_app;
    std::optional<std::string> original_application_version;
    /// The whole input.
    std::vector<std::uint8_t> raw;

    /// Fills a receipt from the signed content's OCTET STRING (a SET of attributes).
    [[nodiscard]] static AppReceipt Parse(const BerNode& payload);
};

/// The receipt read from the element at `cursor`, which may use at most `maxlength` bytes.
[[nodiscard]] AppReceipt ParseReceipt(const std::vector<std::uint8_t>& data, std::uint32_t cursor, std::uint32_t maxlength);
/// The receipt in the file, or none when there is no path, no file, or it does not parse.
[[nodiscard]] std::optional<AppReceipt> LoadReceiptFile(const std::optional<std::string>& path);

/// The built-in sample receipt, standard base64.
extern const char* const encodedReceipt;
/// Decodes `encodedReceipt` and reads it whole; the result is dropped. A format error throws.
void DecodeTest();
/// Standard base64 to bytes; throws `FormatError` for text that is not base64.
[[nodiscard]] std::vector<std::uint8_t> DecodeBase64(const std::string& text);

}  // namespace IAP
