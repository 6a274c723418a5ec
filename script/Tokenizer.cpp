#include "script/Parser.h"
#include "script/ScriptError.h"
#include "script/VarConvert.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace BriskoScript {

namespace {

// Character classes of the units below 128, looked up inline on the tokenizer's hot path; letters
// and digits are ASCII only, and blanks above 127 are rare enough for IsBlank's full test.
enum CharClass : std::uint8_t { kOther, kBlank, kLetter, kDigit };
constexpr auto kAsciiClass = [] {
    std::array<CharClass, 128> table{};
    for (char16_t c = 0; c < 128; ++c) {
        // IsBlank's set below 128; words start with ASCII letters, numbers with ASCII digits.
        if (c == u' ' || (c >= 0x09 && c <= 0x0D)) table[c] = kBlank;
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) table[c] = kLetter;
        else if (c >= u'0' && c <= u'9') table[c] = kDigit;
    }
    return table;
}();

inline bool Blank(char16_t c) { return c < 128 ? kAsciiClass[c] == kBlank : IsBlank(c); }
inline bool Digit(char16_t c) { return c < 128 && kAsciiClass[c] == kDigit; }
inline bool WordPart(char16_t c) { return c < 128 && (kAsciiClass[c] >= kLetter || c == u'_'); }

using K = TokenKind;

// The kind of the word of `n` units at `w` (ASCII letters, digits and "_").
K WordKind(const char16_t* w, std::size_t n) {
    const auto is = [&](std::u16string_view text) { return text.size() == n && std::equal(text.begin(), text.end(), w); };
    switch (w[0]) {
        case u'a': return is(u"as") ? K::As : is(u"array") ? K::Array : K::Name;
        case u'b': return is(u"bool") ? K::Bool : is(u"break") ? K::Break : K::Name;
        case u'c': return is(u"const") ? K::Const : is(u"continue") ? K::Continue : K::Name;
        case u'e': return is(u"else") ? K::Else : K::Name;
        case u'f': return is(u"for") ? K::For : is(u"float") ? K::Float : is(u"false") ? K::False : K::Name;
        case u'i': return is(u"if") ? K::If : is(u"int") ? K::Int : is(u"import") ? K::Import : K::Name;
        case u'n': return is(u"null") ? K::Null : K::Name;
        case u'o': return is(u"object") ? K::Object : K::Name;
        case u'r': return is(u"return") ? K::Return : K::Name;
        case u's': return is(u"string") ? K::StringType : K::Name;
        case u't': return is(u"true") ? K::True : K::Name;
        case u'v': return is(u"var") ? K::Var : is(u"void") ? K::Void : K::Name;
        case u'J': return is(u"JsonParse") ? K::JsonParse : is(u"JsonStringify") ? K::JsonStringify : K::Name;
        default: return K::Name;
    }
}

// The kind of a one-unit punctuation token.
K PunctuationKind(char16_t c) {
    switch (c) {
        case u'(': return K::LParen;
        case u')': return K::RParen;
        case u'{': return K::LBrace;
        case u'}': return K::RBrace;
        case u'[': return K::LBracket;
        case u']': return K::RBracket;
        case u',': return K::Comma;
        case u';': return K::Semicolon;
        case u':': return K::Colon;
        case u'.': return K::Dot;
        case u'=': return K::Assign;
        case u'<': return K::Lt;
        case u'>': return K::Gt;
        case u'+': return K::Plus;
        case u'-': return K::Minus;
        case u'*': return K::Star;
        case u'/': return K::Slash;
        case u'&': return K::Amp;
        case u'|': return K::Pipe;
        case u'^': return K::Caret;
        case u'!': return K::Bang;
        default: return K::Other;
    }
}

// Calls `add(start, length, kind)` for each token of the text, in order; with classify false the
// kind is not worked out (Other).
template <bool classify, class Add>
void ForEachToken(const std::u16string& statement, Add&& add) {
    std::size_t at = 0, end = statement.size();
    while (at < end && Blank(statement[at])) ++at;
    while (end > at && Blank(statement[end - 1])) --end;

    while (at < end) {
        const std::size_t start = at;
        const char16_t c = statement[at];
        K kind = K::Other;
        if (Digit(c)) {
            while (at < end && Digit(statement[at])) ++at;
            if (at < end && statement[at] == u'.') {
                ++at;
                while (at < end && Digit(statement[at])) ++at;
            }
            kind = K::Number;
        } else if (c < 128 && kAsciiClass[c] == kLetter) {
            while (at < end && WordPart(statement[at])) ++at;
            if constexpr (classify) kind = WordKind(statement.data() + start, at - start);
        } else if (c == u'"') {
            const std::size_t close = statement.find(u'"', at + 1);
            if (close == std::u16string::npos || close >= end) throw ScriptError("mis-matched string quotes");
            at = close + 1;
            kind = K::String;
        } else if ((c == u'<' || c == u'>' || c == u'=' || c == u'!') && at + 1 < end && statement[at + 1] == u'=') {
            at += 2;
            kind = c == u'<' ? K::Le : c == u'>' ? K::Ge : c == u'=' ? K::Eq : K::Ne;
        } else {
            ++at;
            if constexpr (classify) kind = PunctuationKind(c);
        }
        add(start, at - start, kind);
        while (at < end && Blank(statement[at])) ++at;
    }
}

}  // namespace

std::vector<std::u16string_view> Parser::Tokenize(const std::u16string& statement) {
    std::vector<std::u16string_view> tokens;
    ForEachToken<false>(statement, [&](std::size_t start, std::size_t length, TokenKind) {
        tokens.push_back(std::u16string_view(statement).substr(start, length));
    });
    return tokens;
}

void Parser::TokenizeSource(std::u16string source) {
    if (source.size() > UINT32_MAX) throw ScriptError("Source too long");
    source_ = std::move(source);
    // Counted first, so the list takes no more room than it needs.
    std::size_t count = 0;
    ForEachToken<false>(source_, [&](std::size_t, std::size_t, TokenKind) { ++count; });
    token.clear();
    token.reserve(count);
    ForEachToken<true>(source_, [&](std::size_t start, std::size_t length, TokenKind kind) {
        token.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length), kind});
    });
    tp = 0;
}

}  // namespace BriskoScript
