#include "script/Parser.h"
#include "script/ScriptError.h"
#include "script/VarConvert.h"

namespace BriskoScript {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::vector<std::u16string> Parser::Tokenize(const std::u16string& statement) {
    std::size_t at = 0, end = statement.size();
    while (at < end && IsBlank(statement[at])) ++at;
    while (end > at && IsBlank(statement[end - 1])) --end;

    std::vector<std::u16string> tokens;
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
        tokens.push_back(statement.substr(start, at - start));
        while (at < end && IsBlank(statement[at])) ++at;
    }
    return tokens;
}

void Parser::TokenizeSource(const std::u16string& source) {
    token = Tokenize(source);
    tp = 0;
}

}  // namespace BriskoScript
