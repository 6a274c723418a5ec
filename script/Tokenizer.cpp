#include "script/Parser.h"
#include "script/ScriptError.h"
#include "script/VarConvert.h"

#include <cstdint>

namespace BriskoScript {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

namespace {

// Calls `add(start, length)` for each token of the text, in order.
template <class Add>
void ForEachToken(const std::u16string& statement, Add&& add) {
    std::size_t at = 0, end = statement.size();
    while (at < end && IsBlank(statement[at])) ++at;
    while (end > at && IsBlank(statement[end - 1])) --end;

    while (at < end) {
        const std::size_t start = at;
        const char16_t c = statement[at];
        if (IsDigit(c)) {
            while (at < end && IsDigit(statement[at])) ++at;
            if (at < end && statement[at] == u'.') {
                ++at;
                while (at < end && IsDigit(statement[at])) ++at;
            }
        } else if (IsLetter(c)) {
            while (at < end && (IsLetter(statement[at]) || IsDigit(statement[at]) || statement[at] == u'_')) ++at;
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
        while (at < end && IsBlank(statement[at])) ++at;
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
