/*
 * Decodes BER elements from a byte array without copying their contents. `Parse` reads one header,
 * checks it against the array and the space allowed, and records where the content lies;
 * `ReadConstruct` repeats this over a constructed node's content to get its children. The other
 * readers turn the recorded range into a number, string, raw bytes or object identifier. They do
 * no bounds checks of their own, so a node must come from a `Parse` that returned normally.
 * Malformed input is reported by throwing FormatError.
 */
#include "store/BerNode.h"

#include <fmt/format.h>

namespace IAP {

namespace {

// The index is 64 bits wide so that a position near the 32-bit limit cannot wrap round and pass
// the check.
std::uint8_t At(const std::vector<std::uint8_t>& bytes, std::uint64_t index) {
    if (index >= bytes.size()) throw FormatError("bad object length");
    return bytes[index];
}

// Returns null for a number that is not in the enumeration; Format then prints the number itself.
const char* TagName(std::uint32_t tag) {
    switch (static_cast<BerUniTag>(tag)) {
        case BerUniTag::EOC: return "EOC";
        case BerUniTag::BOOLEAN: return "BOOLEAN";
        case BerUniTag::INTEGER: return "INTEGER";
        case BerUniTag::BIT_STRING: return "BIT_STRING";
        case BerUniTag::OCTET_STRING: return "OCTET_STRING";
        case BerUniTag::NULL_: return "NULL";
        case BerUniTag::OID: return "OID";
        case BerUniTag::OBJ_DESC: return "OBJ_DESC";
        case BerUniTag::EXTERNAL: return "EXTERNAL";
        case BerUniTag::REAL: return "REAL";
        case BerUniTag::ENUMERATED: return "ENUMERATED";
        case BerUniTag::UTF8_STRING: return "UTF8_STRING";
        case BerUniTag::RELATIVE_OID: return "RELATIVE_OID";
        case BerUniTag::SEQUENCE: return "SEQUENCE";
        case BerUniTag::SET: return "SET";
        case BerUniTag::NUMERIC_STRING: return "NUMERIC_STRING";
        case BerUniTag::PRINTABLE_STRING: return "PRINTABLE_STRING";
        case BerUniTag::IA5_STRING: return "IA5_STRING";
        case BerUniTag::UTCTime: return "UTCTime";
    }
    return nullptr;
}

}  // namespace

// For the bytes 02 01 05 at cursor 0 the class is 0, the tag 2 and the length 1. The offset
// becomes 2 and the result is 3, the step to the next element.
std::uint32_t BerNode::Parse(const std::vector<std::uint8_t>& bytes, std::uint32_t cursor, std::uint32_t maxlength) {
    data = &bytes;
    std::uint64_t pos = cursor;
    const std::uint8_t id = At(bytes, pos++);
    typeClass = id >> 6;
    typeConstruct = (id >> 5) & 1;
    typeTag = id & 31;
    // A low-bits value of 31 says that the tag number follows in groups of seven bits, with the
    // high bit set on all but the last byte. The bytes 81 01 give 1 * 128 + 1 = 129.
    if (typeTag == 31) {
        typeTag = 0;
        std::uint8_t b = 0;
        do {
            b = At(bytes, pos++);
            typeTag = (typeTag << 7) | (b & 0x7F);
        } while (b & 0x80);
    }
    std::uint64_t len = At(bytes, pos++);
    if (len == 0x80) throw FormatError("can't handle indefinite length");
    if (len > 0x80) {
        // In the long form the low seven bits count the length bytes that follow, so 82 01 00
        // means two bytes and a length of 256.
        const int count = static_cast<int>(len & 0x7F);
        len = 0;
        for (int i = 0; i < count; ++i) {
            len = (len << 8) | At(bytes, pos++);
            // Tested after every byte, so the value stays within 40 bits and the next shift cannot
            // overflow, however many length bytes are announced.
            if (len > 0xFFFFFFFFu) throw FormatError("bad object length");
        }
    }
    // `pos` is already past the header, so the header counts towards `maxlength` too. An element
    // has to fit both its parent's range and the array.
    if (pos + len > static_cast<std::uint64_t>(cursor) + maxlength || pos + len > bytes.size())
        throw FormatError("bad object length");
    offset = static_cast<std::uint32_t>(pos);
    length = static_cast<std::uint32_t>(len);
    return static_cast<std::uint32_t>(pos + len - cursor);
}

void BerNode::Parse(const BerNode& parent) {
    std::uint32_t start = parent.offset;
    std::uint32_t limit = parent.length;
    if (parent.IsUniversal(BerUniTag::BIT_STRING)) {
        // A bit string begins with its count byte, so empty content has nothing to skip.
        if (limit == 0) throw FormatError();
        ++start;
        --limit;
    }
    // A smaller result means bytes are left over after the element.
    if (Parse(*parent.data, start, limit) != limit) throw FormatError();
}

// Does not look at the constructed bit; the caller decides whether the content consists of
// elements. Each child takes at least two header bytes, so the cursor advances every time, and
// empty content gives an empty list.
std::vector<BerNode> BerNode::ReadConstruct() const {
    std::vector<BerNode> children;
    std::uint32_t cursor = offset;
    const std::uint32_t end = offset + length;
    while (cursor < end) {
        BerNode child;
        cursor += child.Parse(*data, cursor, end - cursor);
        children.push_back(child);
    }
    return children;
}

// The bytes 01 00 give 256 and empty content gives 0. The sign is not interpreted: a single FF
// reads as 255.
std::uint64_t BerNode::ReadInt() const {
    std::uint64_t value = 0;
    for (std::uint32_t i = length > 8 ? length - 8 : 0; i < length; ++i) value = (value << 8) | (*data)[offset + i];
    return value;
}

std::optional<std::string> BerNode::ReadString() const {
    if (typeClass != 0) return std::nullopt;
    switch (static_cast<BerUniTag>(typeTag)) {
        case BerUniTag::UTF8_STRING:
        case BerUniTag::PRINTABLE_STRING:
        case BerUniTag::UTCTime:
        case BerUniTag::IA5_STRING: {
            const auto raw = ReadRaw();
            return std::string(raw.begin(), raw.end());
        }
        default: return std::nullopt;
    }
}

std::vector<std::uint8_t> BerNode::ReadRaw() const {
    return {data->begin() + offset, data->begin() + offset + length};
}

// The first byte packs two numbers, so 2A (42) gives 1.2. Later ones use seven bits per byte: 86
// 48 is 6 * 128 + 72 = 840, making 1.2.840.
std::string BerNode::ReadOID() const {
    if (length == 0) return {};
    const std::uint8_t first = (*data)[offset];
    std::string text = fmt::format("{0}.{1}", first / 40, first % 40);
    std::uint64_t arc = 0;
    for (std::uint32_t i = 1; i < length; ++i) {
        const std::uint8_t b = (*data)[offset + i];
        arc = (arc << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            text += "." + std::to_string(arc);
            arc = 0;
        }
    }
    return text;
}

std::string BerNode::Format(int indent) const {
    std::string line(static_cast<std::size_t>(indent), '\t');
    if (typeClass != 0) {
        line += fmt::format("[{0}:{1}:{2}] ({3} bytes)", typeClass, typeConstruct, typeTag, length);
    } else {
        const char* name = TagName(typeTag);
        line += fmt::format("[{0}] ({1} bytes)", name ? std::string(name) : std::to_string(typeTag), length);
        if (auto text = ReadString()) {
            line += " \"" + *text + "\"";
        } else if (typeTag == static_cast<std::uint32_t>(BerUniTag::OID)) {
            line += " " + ReadOID();
        } else if (typeTag == static_cast<std::uint32_t>(BerUniTag::INTEGER)) {
            // ReadInt keeps eight bytes, so a longer integer is printed byte by byte to lose
            // nothing.
            if (length <= 8) {
                line += " " + std::to_string(ReadInt());
            } else {
                for (std::uint32_t i = 0; i < length; ++i) line += fmt::format(" 0x{:02X},", (*data)[offset + i]);
            }
        }
    }
    line += "\n";
    // Children are parsed here, while printing, so a malformed child makes Format throw.
    if (IsConstruct())
        for (const auto& child : ReadConstruct()) line += child.Format(indent + 1);
    return line;
}

}  // namespace IAP
