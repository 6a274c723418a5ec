/*
 * Reads a receipt by walking its BER tree from the outside in. `ParseReceipt` unwraps the outer
 * content info, the signed data inside it and the inner content info, then hands the inner octet
 * string to `AppReceipt::Parse`. That goes through a SET of typed attributes and passes each type
 * 17 value to `InAppPurchaseReceipt::Parse`, which reads a nested SET in the same way. A shape
 * mismatch throws `FormatError` from whichever level finds it, and only `LoadReceiptFile` turns
 * that into an empty result.
 */
#include "store/IAP.h"

#include <fstream>
#include <iterator>

#include <openssl/evp.h>

namespace IAP {

namespace {

/// The children of a node that must be a constructed universal element of `tag`.
std::vector<BerNode> Children(const BerNode& node, BerUniTag tag, std::size_t atLeast) {
    if (!node.IsConstruct() || !node.IsUniversal(tag)) throw FormatError();
    auto children = node.ReadConstruct();
    // A minimum, not an exact count: additional children are accepted and ignored by the callers,
    // which index only the ones they asked for.
    if (children.size() < atLeast) throw FormatError();
    return children;
}

/// The attributes of an OCTET STRING value holding one SET of them.
template <class F>
void ForEachAttribute(const BerNode& payload, F&& apply) {
    // The octet string's content is itself BER, so it is parsed again as a new element. An empty
    // SET is accepted and leaves the caller's object at its defaults.
    BerNode set;
    set.Parse(payload);
    for (const auto& child : Children(set, BerUniTag::SET, 0)) apply(AppReceiptAttribute::Parse(child));
}

}  // namespace

PKCS7ContentInfo PKCS7ContentInfo::Parse(const BerNode& node) {
    const auto children = Children(node, BerUniTag::SEQUENCE, 2);
    // The second child must be context-specific (class 2), constructed and numbered 0, which is
    // the identifier byte 0xA0.
    if (!children[0].IsUniversal(BerUniTag::OID) || !children[1].IsType(2, 1, 0)) throw FormatError();
    const auto inner = children[1].ReadConstruct();
    if (inner.size() != 1) throw FormatError();
    return {children[0].ReadRaw(), inner[0]};
}

PKCS7SignedData PKCS7SignedData::Parse(const BerNode& node) {
    // Index 2 steps over the version and the digest algorithms; whatever follows the content info
    // is not looked at.
    return {PKCS7ContentInfo::Parse(Children(node, BerUniTag::SEQUENCE, 3)[2])};
}

AppReceiptAttribute AppReceiptAttribute::Parse(const BerNode& node) {
    const auto children = Children(node, BerUniTag::SEQUENCE, 3);
    if (!children[0].IsUniversal(BerUniTag::INTEGER) || !children[1].IsUniversal(BerUniTag::INTEGER) ||
        !children[2].IsUniversal(BerUniTag::OCTET_STRING))
        throw FormatError();
    // The value stays an unparsed node, because its meaning depends on the type: some are nested
    // BER, others plain bytes.
    return {static_cast<std::int64_t>(children[0].ReadInt()), static_cast<std::int64_t>(children[1].ReadInt()),
            children[2]};
}

std::int64_t AppReceiptAttribute::ReadInt() const {
    BerNode inner;
    inner.Parse(value);
    if (!inner.IsUniversal(BerUniTag::INTEGER)) throw FormatError();
    return static_cast<std::int64_t>(inner.ReadInt());
}

std::string AppReceiptAttribute::ReadString() const {
    BerNode inner;
    inner.Parse(value);
    // Both string types are accepted because attributes of one receipt can differ in encoding.
    if (!inner.IsUniversal(BerUniTag::UTF8_STRING) && !inner.IsUniversal(BerUniTag::IA5_STRING)) throw FormatError();
    // A present attribute without text becomes "", which stays distinct from an absent one, whose
    // optional is empty.
    return inner.ReadString().value_or("");
}

InAppPurchaseReceipt InAppPurchaseReceipt::Parse(const BerNode& payload) {
    InAppPurchaseReceipt entry;
    ForEachAttribute(payload, [&](const AppReceiptAttribute& a) {
        // Attributes may come in any order. A repeated type overwrites the earlier value, an
        // unknown one is skipped, and a missing quantity stays 0.
        switch (a.type) {
            case 1701: entry.quantity = a.ReadInt(); break;
            case 1702: entry.product_id = a.ReadString(); break;
            case 1703: entry.transaction_id = a.ReadString(); break;
            case 1704: entry.purchase_date = a.ReadString(); break;
            case 1705: entry.original_transaction_id = a.ReadString(); break;
            case 1706: entry.original_purchase_date = a.ReadString(); break;
            default: break;
        }
    });
    return entry;
}

nlohmann::ordered_json InAppPurchaseReceipt::ToJsonObject() const {
    auto text = [](const std::optional<std::string>& s) { return s ? nlohmann::ordered_json(*s) : nlohmann::ordered_json(); };
    // The ordered JSON type keeps insertion order, so the order of these assignments is the order
    // of the keys in the text.
    nlohmann::ordered_json out;
    out["quantity"] = quantity;
    out["product_id"] = text(product_id);
    out["transaction_id"] = text(transaction_id);
    out["purchase_date"] = text(purchase_date);
    out["original_transaction_id"] = text(original_transaction_id);
    out["original_purchase_date"] = text(original_purchase_date);
    if (vendorIdentifier) out["vendorIdentifier"] = *vendorIdentifier;
    return out;
}

std::string InAppPurchaseReceipt::ToJson() const {
    // -1 writes one line and `false` leaves non-ASCII characters unescaped. The library's default
    // error handler would throw on invalid UTF-8.
    return ToJsonObject().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AppReceipt AppReceipt::Parse(const BerNode& payload) {
    AppReceipt receipt;
    ForEachAttribute(payload, [&](const AppReceiptAttribute& a) {
        switch (a.type) {
            case 2: receipt.bundle_id = a.ReadString(); break;
            case 3: receipt.application_version = a.ReadString(); break;
            // The opaque value and the hash are taken as plain bytes; `ReadString` would try to
            // parse them as a nested element and fail.
            case 4: receipt.opaque = a.value.ReadRaw(); break;
            case 5: receipt.hash = a.value.ReadRaw(); break;
            // The one type that accumulates: each occurrence adds an entry, where the others
            // overwrite.
            case 17: receipt.in_app.push_back(InAppPurchaseReceipt::Parse(a.value)); break;
            case 19: receipt.original_application_version = a.ReadString(); break;
            default: break;
        }
    });
    return receipt;
}

AppReceipt ParseReceipt(const std::vector<std::uint8_t>& data, std::uint32_t cursor, std::uint32_t maxlength) {
    BerNode outer;
    (void)outer.Parse(data, cursor, maxlength);
    const auto signedData = PKCS7SignedData::Parse(PKCS7ContentInfo::Parse(outer).content);
    const BerNode& content = signedData.contentInfo.content;
    if (!content.IsUniversal(BerUniTag::OCTET_STRING)) throw FormatError();
    AppReceipt receipt = AppReceipt::Parse(content);
    // The whole vector is kept, including bytes before `cursor` or after the element.
    receipt.raw = data;
    return receipt;
}

std::optional<AppReceipt> LoadReceiptFile(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    // The additional parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return ParseReceipt(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> DecodeBase64(const std::string& text) {
    if (text.size() % 4 != 0) throw FormatError();
    // Four characters give three bytes, so this is the full decoded size before padding is
    // removed.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) throw FormatError();
    // The block decoder counts the padding as zero bytes.
    std::size_t size = static_cast<std::size_t>(written);
    // Takes off one byte for each trailing '='. For "QQ==" the decoder reports 3 bytes and two are
    // dropped, leaving 1.
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && size > 0; ++it) --size;
    bytes.resize(size);
    return bytes;
}

void DecodeTest() {
    const auto bytes = DecodeBase64(encodedReceipt);
    (void)ParseReceipt(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace IAP
