#pragma once
#include <cstddef>
#include <string_view>

#include "script/Token.h"

namespace BriskoScript {

/// Splits source text into tokens, one at a time: words (an ASCII letter, then ASCII letters,
/// digits and "_"), numbers (digits, then optionally "." and digits), quoted strings, "<=", ">=",
/// "==" and "!=", and every other unit on its own; blanks only separate tokens.
class Tokenizer {
public:
    Tokenizer() = default;
    /// Starts before the first token of `text`, which must outlive the tokenizer's use.
    explicit Tokenizer(std::u16string_view text);

    /// Reads up to `max` of the next tokens into `out` and returns how many (0 at the end). An
    /// unclosed string fails with "mis-matched string quotes".
    std::size_t Read(Token* out, std::size_t max);
    /// Fails with "mis-matched string quotes" now if some string of the text is unclosed, before
    /// any token is read: a text's quotes pair up in order, so an odd count is an unclosed one.
    void CheckQuotes() const;

private:
    std::u16string_view text_;
    std::size_t at_ = 0, end_ = 0;  // the next token's start; the end without trailing blanks
};

}  // namespace BriskoScript
