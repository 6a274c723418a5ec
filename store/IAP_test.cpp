// The receipt reader: BER elements, their values and dump, and a whole receipt built here
// from the container's layout.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "store/IAP.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace IAP;

/// One element: the identifier byte, a definite length, the content.
Bytes Tlv(std::uint8_t id, const Bytes& content) {
    Bytes out{id};
    // Below 128 the length is one byte. Otherwise 0x82 announces two length bytes, high byte
    // first: 300 becomes 82 01 2C. Lengths from 128 to 255 use this form too, with a leading zero,
    // as BER permits. Content must stay below 65536 bytes.
    if (content.size() < 128) {
        out.push_back(static_cast<std::uint8_t>(content.size()));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(content.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(content.size()));
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Int(std::uint32_t v) {
    Bytes content;
    // Prepending the low byte each time gives big-endian order: 1702 is 0x06A6, so the content is
    // 06 A6. The loop runs at least once so that 0 still gets a content byte. No zero is put
    // before a high first byte, which suits a reader without sign extension.
    do {
        content.insert(content.begin(), static_cast<std::uint8_t>(v & 0xFF));
        v >>= 8;
    } while (v != 0);
    return Tlv(0x02, content);
}
Bytes Utf8(const std::string& s) { return Tlv(0x0C, Bytes(s.begin(), s.end())); }
Bytes Attribute(std::uint32_t type, const Bytes& value) { return Tlv(0x30, Cat({Int(type), Int(1), Tlv(0x04, value)})); }

const Bytes kSignedDataOid{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
const Bytes kDataOid{0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x01};

/// A receipt for the bundle with one entry per product id (the second entry has no quantity).
Bytes Receipt(const std::vector<std::string>& products) {
    // Type 5 holds bytes that are not a nested element, and type 99 has no case in the reader, so
    // the receipt also covers raw values and skipped attributes.
    Bytes attributes = Cat({Attribute(2, Utf8("com.zorbi.skater")), Attribute(3, Utf8("1.0")),
                            Attribute(5, Bytes{1, 2, 3}), Attribute(99, Int(7))});
    for (std::size_t i = 0; i < products.size(); ++i) {
        // The transaction id is an IA5 string (0x16) while the product id is UTF-8, so both
        // accepted string types are exercised.
        Bytes entry = Cat({Attribute(1702, Utf8(products[i])), Attribute(1703, Tlv(0x16, {'7'}))});
        if (i == 0) entry = Cat({Attribute(1701, Int(2)), entry});
        attributes = Cat({attributes, Attribute(17, Tlv(0x31, entry))});
    }
    // From the inside out: the attribute SET, its OCTET STRING, the explicit [0], and the SEQUENCE
    // that pairs it with the content type.
    const Bytes content = Tlv(0x30, Cat({Tlv(0x06, kDataOid), Tlv(0xA0, Tlv(0x04, Tlv(0x31, attributes)))}));
    // The version and the empty SET are there to put the content info third, where the reader
    // takes it.
    const Bytes signedData = Tlv(0x30, Cat({Int(1), Tlv(0x31, {}), content}));
    return Tlv(0x30, Cat({Tlv(0x06, kSignedDataOid), Tlv(0xA0, signedData)}));
}

TEST(BerNodeTest, HeadersLengthsAndValues) {
    BerNode node;
    // The inner catch checks the message and rethrows, so that the outer macro can still check the
    // exception's type. The length byte 0x80 marks the indefinite form.
    EXPECT_THROW(
        {
            try {
                (void)node.Parse(Bytes{0x30, 0x80, 0, 0}, 0, 4);
            } catch (const FormatError& e) {
                EXPECT_STREQ(e.what(), "can't handle indefinite length");
                throw;
            }
        },
        FormatError);

    // 0x82 0x01 0x00 is a two-byte length of 256. With the 4 header bytes the element takes 260,
    // which is what `Parse` returns.
    Bytes big{0x04, 0x82, 0x01, 0x00};
    big.resize(4 + 256, 0xAB);
    EXPECT_EQ(node.Parse(big, 0, static_cast<std::uint32_t>(big.size())), 260u);
    EXPECT_EQ(node.length, 256u);
    EXPECT_EQ(node.offset, 4u);
    // The array holds the whole element, but a limit one byte short of 260 must still reject it.
    try {
        (void)node.Parse(big, 0, 259);
        ADD_FAILURE() << "past the limit";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "bad object length");
    }
    // The header claims 5 content bytes and 1 is there. The limit of 100 would allow them, so the
    // array's own end has to be checked as well.
    EXPECT_THROW((void)node.Parse(Bytes{0x04, 0x05, 1}, 0, 100), FormatError) << "past the end of the array";

    (void)node.Parse(Bytes{0x1F, 0x81, 0x01, 0x00}, 0, 4);
    // An identifier whose low five bits are all set puts the tag number in the following bytes,
    // seven bits each: 0x81 0x01 is 1 * 128 + 1 = 129.
    EXPECT_EQ(node.typeTag, 129u);

    const Bytes minusOne{0x02, 0x01, 0xFF};  // the node refers into the bytes it was read from
    (void)node.Parse(minusOne, 0, 3);
    EXPECT_EQ(node.ReadInt(), 255u) << "no sign extension";

    const Bytes oid = Tlv(0x06, kSignedDataOid);
    (void)node.Parse(oid, 0, static_cast<std::uint32_t>(oid.size()));
    // The first byte packs two numbers, 0x2A = 42 = 1 * 40 + 2; then 0x86 0x48 is 6 * 128 + 72 =
    // 840.
    EXPECT_EQ(node.ReadOID(), "1.2.840.113549.1.7.2");

    const Bytes sequence = Tlv(0x30, Int(5));
    (void)node.Parse(sequence, 0, static_cast<std::uint32_t>(sequence.size()));
    EXPECT_EQ(node.Format(0), "[SEQUENCE] (3 bytes)\n\t[INTEGER] (1 bytes) 5\n");
}

TEST(ReceiptTest, AWholeReceiptAndItsEntries) {
    const Bytes data = Receipt({"skater.removeads", "kx.coindoubler.1"});
    const AppReceipt receipt = ParseReceipt(data, 0, static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(receipt.bundle_id, "com.zorbi.skater");
    EXPECT_EQ(receipt.application_version, "1.0");
    EXPECT_EQ(receipt.hash, (Bytes{1, 2, 3}));
    EXPECT_EQ(receipt.raw, data);
    ASSERT_EQ(receipt.in_app.size(), 2u);
    EXPECT_EQ(receipt.in_app[0].quantity, 2);
    EXPECT_EQ(receipt.in_app[0].product_id, "skater.removeads");
    EXPECT_EQ(receipt.in_app[1].quantity, 0) << "no quantity attribute";
    // Compares the exact text, so key order counts too. Absent dates are written as null, while
    // the unset "vendorIdentifier" has no key at all.
    EXPECT_EQ(receipt.in_app[1].ToJson(),
              R"({"quantity":0,"product_id":"kx.coindoubler.1","transaction_id":"7","purchase_date":null,)"
              R"("original_transaction_id":null,"original_purchase_date":null})");

    Bytes broken = data;
    // Changing the identifier alone keeps every length valid, so the failure comes from the tag
    // check.
    broken[0] = 0x31;  // a SET where the content info's SEQUENCE belongs
    EXPECT_THROW((void)ParseReceipt(broken, 0, static_cast<std::uint32_t>(broken.size())), FormatError);

    const auto file = std::filesystem::temp_directory_path() / "zs-receipt-test.bin";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(broken.data()),
                                                static_cast<std::streamsize>(broken.size()));
    EXPECT_FALSE(LoadReceiptFile(file.string()));
    EXPECT_FALSE(LoadReceiptFile(std::nullopt));
    EXPECT_FALSE(LoadReceiptFile("/no/such/receipt"));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(LoadReceiptFile(file.string()));
    std::filesystem::remove(file);
}

TEST(ReceiptTest, TheBuiltInSampleDecodesAndNonUtf8TextsStillWriteJson) {
    EXPECT_NO_THROW(DecodeTest());
    const Bytes sample = DecodeBase64(encodedReceipt);
    const AppReceipt receipt = ParseReceipt(sample, 0, static_cast<std::uint32_t>(sample.size()));
    ASSERT_EQ(receipt.in_app.size(), 3u);
    EXPECT_EQ(receipt.in_app[2].product_id, "kx.coinpack.2");
    EXPECT_EQ(receipt.in_app[2].quantity, 3);
    // Three characters are not a multiple of four, so this is rejected before the decoder runs.
    EXPECT_THROW((void)DecodeBase64("abc"), FormatError);

    // A product id whose bytes are not UTF-8 (a lone continuation byte, a cut sequence).
    const Bytes data = Receipt({std::string("kx.\x80pack\xE2\x82")});
    const AppReceipt odd = ParseReceipt(data, 0, static_cast<std::uint32_t>(data.size()));
    std::string json;
    ASSERT_NO_THROW(json = odd.in_app[0].ToJson());
    // The search ends after "pack", so it pins the replacement of the lone byte but not how many
    // characters stand for the cut sequence. The hex escape ends before "p" because that is no hex
    // digit.
    EXPECT_NE(json.find("kx.\xEF\xBF\xBDpack"), std::string::npos) << json;
}

}  // namespace
