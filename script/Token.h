#pragma once
#include <cstdint>

namespace BriskoScript {

/// What a token is, decided once by the tokenizer so the parser compares numbers, not texts: the
/// punctuation the grammar tells apart, then (from `Name` on) every word, with the reserved words
/// and the eight type names after `Name` in the order of their meaning.
enum class TokenKind : std::uint8_t {
    Other,  ///< any other single unit ("_", "%", a non-ASCII character)
    Number,
    String,  ///< a quoted literal, quotes included
    LParen, RParen, LBrace, RBrace, LBracket, RBracket,
    Comma, Semicolon, Colon, Dot,
    Assign, Eq, Ne, Lt, Gt, Le, Ge,
    Plus, Minus, Star, Slash, Amp, Pipe, Caret, Bang,
    Name,  ///< a word that is none of the ones below
    Void, Bool, Int, Float, StringType, Object, Array, Var,  ///< the type names, in ValueType order
    As, Const, Import, Return, If, Else, For, Break, Continue,
    True, False, Null, JsonParse, JsonStringify,
};

/// A token: where it starts in the source, how many units it spans, and its kind.
struct Token {
    std::uint32_t at = 0, length = 0;
    TokenKind kind = TokenKind::Other;
};

/// True for every word, reserved or not (a word starts with an ASCII letter).
[[nodiscard]] constexpr bool IsWord(TokenKind kind) { return kind >= TokenKind::Name; }

}  // namespace BriskoScript
