#include "script/Tokenizer.h"

#include "script/Parser.h"
#include "script/ScriptError.h"
#include "script/VarConvert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

}  // namespace

Tokenizer::Tokenizer(std::u16string_view text) : text_(text), end_(text.size()) {
    while (at_ < end_ && Blank(text_[at_])) ++at_;
    while (end_ > at_ && Blank(text_[end_ - 1])) --end_;
}

void Tokenizer::CheckQuotes() const {
    // Four units at a time: a lane of x is zero where the unit is a quote, and the exact zero-lane
    // test sets bit 15 of those lanes only (no carry crosses a lane).
    constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFull, kQuotes = 0x0022002200220022ull;
    std::size_t quotes = 0, at = at_;
    for (; at + 4 <= end_; at += 4) {
        std::uint64_t units;
        std::memcpy(&units, text_.data() + at, sizeof units);
        const std::uint64_t x = units ^ kQuotes;
        const std::uint64_t quoteBits = ~(((x & kLow) + kLow) | x | kLow) >> 15;  // one per quote lane
        quotes += static_cast<std::size_t>((quoteBits * 0x0001000100010001ull) >> 48);  // their sum
    }
    for (; at < end_; ++at) quotes += text_[at] == u'"' ? 1 : 0;
    if (quotes % 2 != 0) throw ScriptError("mis-matched string quotes");
}

std::size_t Tokenizer::Read(Token* out, std::size_t max) {
    const char16_t* const text = text_.data();
    const std::size_t end = end_;
    std::size_t at = at_, count = 0;
    for (; count < max && at < end; ++count) {
        const std::size_t start = at;
        const char16_t c = text[at];
        K kind = K::Other;
        switch (c < 128 ? kAsciiClass[c] : kOther) {
            case kDigit:
                while (at < end && Digit(text[at])) ++at;
                if (at < end && text[at] == u'.') {
                    ++at;
                    while (at < end && Digit(text[at])) ++at;
                }
                kind = K::Number;
                break;
            case kLetter:
                while (at < end && WordPart(text[at])) ++at;
                kind = WordKind(text + start, at - start);
                break;
            default:
                if (c == u'"') {
                    const std::size_t close = text_.find(u'"', at + 1);
                    if (close == std::u16string_view::npos || close >= end) throw ScriptError("mis-matched string quotes");
                    at = close + 1;
                    kind = K::String;
                } else if ((c == u'<' || c == u'>' || c == u'=' || c == u'!') && at + 1 < end && text[at + 1] == u'=') {
                    at += 2;
                    kind = c == u'<' ? K::Le : c == u'>' ? K::Ge : c == u'=' ? K::Eq : K::Ne;
                } else {
                    ++at;
                    kind = PunctuationKind(c);
                }
        }
        out[count] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(at - start), kind};
        while (at < end && Blank(text[at])) ++at;
    }
    at_ = at;
    return count;
}

std::vector<std::u16string_view> Parser::Tokenize(const std::u16string& statement) {
    std::vector<std::u16string_view> tokens;
    Tokenizer tokenizer(statement);
    for (Token t; tokenizer.Read(&t, 1) == 1;) tokens.push_back(std::u16string_view(statement).substr(t.at, t.length));
    return tokens;
}

void Parser::TokenizeSource(std::u16string source) {
    if (source.size() > UINT32_MAX) throw ScriptError("Source too long");
    source_ = std::move(source);
    tokenizer_ = Tokenizer(source_);
    tokenizer_.CheckQuotes();  // a broken string is reported before any parse error
    first_ = 0;
    buffered_ = 0;
    tp_ = 0;
}

const Token* Parser::ReadTo(std::size_t n) {
    // The tokens before the current one are done with: keep the rest, then fill up behind them.
    const std::size_t next = first_ + buffered_;  // the number of the tokenizer's next token
    const std::size_t keep = next > tp_ ? next - tp_ : 0;
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_ - keep), keep, buffer_.begin());
    first_ = next - keep;
    buffered_ = keep + tokenizer_.Read(buffer_.data() + keep, buffer_.size() - keep);
    return n - first_ < buffered_ ? &buffer_[n - first_] : nullptr;
}

}  // namespace BriskoScript
