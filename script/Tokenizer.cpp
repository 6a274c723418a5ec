#include "script/Parser.h"
#include "script/ScriptError.h"
#include "script/VarConvert.h"

#include <array>
#include <cstdint>

namespace BriskoScript {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

namespace {

// Character classes of the units below 128, looked up inline on the tokenizer's hot path; letters
// and digits are ASCII only, and blanks above 127 are rare enough for IsBlank's full test.
enum CharClass : std::uint8_t { kOther, kBlank, kLetter, kDigit };
constexpr auto kAsciiClass = [] {
    std::array<CharClass, 128> table{};
    for (char16_t c = 0; c < 128; ++c) {
        // The same sets as IsBlank, IsLetter and IsDigit below 128.
        if (c == u' ' || (c >= 0x09 && c <= 0x0D)) table[c] = kBlank;
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) table[c] = kLetter;
        else if (c >= u'0' && c <= u'9') table[c] = kDigit;
    }
    return table;
}();

inline bool Blank(char16_t c) { return c < 128 ? kAsciiClass[c] == kBlank : IsBlank(c); }
inline bool Digit(char16_t c) { return c < 128 && kAsciiClass[c] == kDigit; }
inline bool WordPart(char16_t c) { return c < 128 && (kAsciiClass[c] >= kLetter || c == u'_'); }

// Calls `add(start, length)` for each token of the text, in order.
template <class Add>
void ForEachToken(const std::u16string& statement, Add&& add) {
    std::size_t at = 0, end = statement.size();
    while (at < end && Blank(statement[at])) ++at;
    while (end > at && Blank(statement[end - 1])) --end;

    while (at < end) {
        const std::size_t start = at;
        const char16_t c = statement[at];
        if (Digit(c)) {
            while (at < end && Digit(statement[at])) ++at;
            if (at < end && statement[at] == u'.') {
                ++at;
                while (at < end && Digit(statement[at])) ++at;
            }
        } else if (c < 128 && kAsciiClass[c] == kLetter) {
            while (at < end && WordPart(statement[at])) ++at;
        } else if (c == u'"') {
            const std::size_t close = statement.find(u'"', at + 1);
            if (close == std::u16string::npos || close >= end) throw ScriptError("mis-matched string quotes");
            at = close + 1;
        } else if ((c == u'<' || c == u'>' || c == u'=' || c == u'!') && at + 1 < end && statement[at + 1] == u'=') {
            at += 2;
        } else {
            ++at;
        }
        add(start, at - start);
        while (at < end && Blank(statement[at])) ++at;
    }
}

}  // namespace

std::vector<std::u16string_view> Parser::Tokenize(const std::u16string& statement) {
    std::vector<std::u16string_view> tokens;
    ForEachToken(statement, [&](std::size_t start, std::size_t length) {
        tokens.push_back(std::u16string_view(statement).substr(start, length));
    });
    return tokens;
}

void Parser::TokenizeSource(std::u16string source) {
    if (source.size() > UINT32_MAX) throw ScriptError("Source too long");
    source_ = std::move(source);
    // Counted first, so the list takes no more room than it needs.
    std::size_t count = 0;
    ForEachToken(source_, [&](std::size_t, std::size_t) { ++count; });
    token.clear();
    token.reserve(count);
    ForEachToken(source_, [&](std::size_t start, std::size_t length) {
        token.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)});
    });
    tp = 0;
}

}  // namespace BriskoScript
