#!/usr/bin/env python3
"""Writes store/IAPSampleReceipt.cpp: the receipt reader's built-in sample receipt.

The sample is a PKCS#7 signed-data container in BER (no signer infos: the reader never checks
them) whose content is the receipt's attribute SET for the game's bundle, with one in-app entry
per product below. Run from the project's root:

    tools/store/sample_receipt.py
"""
import base64, os, textwrap

def tlv(tag, content):
    n = len(content)
    if n < 128:
        head = bytes([tag, n])
    elif n < 256:
        head = bytes([tag, 0x81, n])
    else:
        head = bytes([tag, 0x82, n >> 8, n & 0xFF])
    return head + content

def integer(v):
    body = v.to_bytes(max(1, (v.bit_length() + 8) // 8), "big")
    return tlv(0x02, body)

def utf8(s): return tlv(0x0C, s.encode("utf-8"))
def ia5(s): return tlv(0x16, s.encode("ascii"))
def attribute(kind, value): return tlv(0x30, integer(kind) + integer(1) + tlv(0x04, value))

SIGNED_DATA = bytes([0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02])
DATA = bytes([0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x01])
SHA256 = bytes([0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01])

PURCHASES = [
    ("skater.removeads", "1000000101", "2026-03-14T10:21:07Z", 1),
    ("kx.coindoubler.1", "1000000177", "2026-05-02T18:44:51Z", 1),
    ("kx.coinpack.2", "1000000230", "2026-07-19T08:05:33Z", 3),
]

def receipt():
    attributes = attribute(2, utf8("com.zorbi.skater")) + attribute(3, utf8("1.4.2"))
    attributes += attribute(4, bytes(range(16))) + attribute(5, bytes(range(20, 40)))
    attributes += attribute(19, utf8("1.0"))
    for product, transaction, date, quantity in PURCHASES:
        entry = (attribute(1701, integer(quantity)) + attribute(1702, utf8(product)) +
                 attribute(1703, utf8(transaction)) + attribute(1704, ia5(date)) +
                 attribute(1705, utf8(transaction)) + attribute(1706, ia5(date)))
        attributes += attribute(17, tlv(0x31, entry))
    content = tlv(0x30, tlv(0x06, DATA) + tlv(0xA0, tlv(0x04, tlv(0x31, attributes))))
    digests = tlv(0x31, tlv(0x30, tlv(0x06, SHA256) + tlv(0x05, b"")))
    signed = tlv(0x30, integer(1) + digests + content + tlv(0x31, b""))
    return tlv(0x30, tlv(0x06, SIGNED_DATA) + tlv(0xA0, signed))

def main():
    text = base64.b64encode(receipt()).decode("ascii")
    lines = "\n".join('    "%s"' % chunk for chunk in textwrap.wrap(text, 96))
    out = ("// Written by tools/store/sample_receipt.py; edit that and run it again.\n\n"
           '#include "store/IAP.h"\n\nnamespace IAP {\n\n'
           "const char* const encodedReceipt =\n%s;\n\n}  // namespace IAP\n" % lines)
    path = os.path.join("store", "IAPSampleReceipt.cpp")
    with open(path, "w") as f:
        f.write(out)
    print("%s: %d base64 characters" % (path, len(text)))

if __name__ == "__main__":
    main()
