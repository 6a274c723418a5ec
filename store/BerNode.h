#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace IAP {

/// A malformed receipt. Its text is "can't handle indefinite length", "bad object length", or
/// empty for an element of the wrong shape.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what = "") : std::runtime_error(what) {}
};

/// Universal tag numbers (also the names `Format` prints).
enum class BerUniTag : std::uint32_t {
    EOC = 0, BOOLEAN = 1, INTEGER = 2, BIT_STRING = 3, OCTET_STRING = 4, NULL_ = 5, OID = 6, OBJ_DESC = 7,
    EXTERNAL = 8, REAL = 9, ENUMERATED = 10, UTF8_STRING = 12, RELATIVE_OID = 13, SEQUENCE = 16, SET = 17,
    NUMERIC_STRING = 18, PRINTABLE_STRING = 19, IA5_STRING = 22, UTCTime = 23,
};

/// One BER element, referring into the byte array it was read from (which must outlive it).
struct BerNode {
    const std::vector<std::uint8_t>* data = nullptr;
    /// Index of the first content byte, and the number of content bytes.
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    /// 0 universal, 1 application, 2 context-specific, 3 private.
    std::uint32_t typeClass = 0;
    /// 1 constructed, 0 primitive.
    std::uint32_t typeConstruct = 0;
    std::uint32_t typeTag = 0;

    /// Reads the header of the element at `cursor`, which may use at most `maxlength` bytes;
    /// returns the element's whole size (header and content).
    std::uint32_t Parse(const std::vector<std::uint8_t>& bytes, std::uint32_t cursor, std::uint32_t maxlength);
    /// Reads this node as the one element filling `parent`'s content (after a bit string's
    /// count byte); throws when it does not fill it exactly.
    void Parse(const BerNode& parent);

    /// The children of a constructed node, in order.
    [[nodiscard]] std::vector<BerNode> ReadConstruct() const;
    /// The content as a big-endian unsigned number (the last eight bytes of a longer one).
    [[nodiscard]] std::uint64_t ReadInt() const;
    /// UTF8, printable, UTCTime (UTF-8) and IA5 (ASCII) strings of class 0; none otherwise.
    [[nodiscard]] std::optional<std::string> ReadString() const;
    [[nodiscard]] std::vector<std::uint8_t> ReadRaw() const;
    /// The content as a dotted object identifier.
    [[nodiscard]] std::string ReadOID() const;

    [[nodiscard]] bool IsType(std::uint32_t berClass, std::uint32_t berConstruct, std::uint32_t berTag) const {
        return typeClass == berClass && typeConstruct == berConstruct && typeTag == berTag;
    }
    [[nodiscard]] bool IsConstruct() const { return typeConstruct == 1; }
    [[nodiscard]] bool IsUniversal(BerUniTag tag) const {
        return typeClass == 0 && typeTag == static_cast<std::uint32_t>(tag);
    }

    /// The node and its subtree as indented text, one line per element.
    [[nodiscard]] std::string Format(int indent) const;
};

}  // namespace IAP
