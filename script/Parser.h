#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/AstArena.h"
#include "script/AstNode.h"
#include "script/Scope.h"
#include "script/Token.h"
#include "script/Tokenizer.h"

namespace BriskoScript {

/// The front end: splits source text into tokens and parses them, by recursive descent for
/// statements and precedence climbing for expressions, into the typed syntax tree, resolving names
/// against the current Scope as it goes. Every failure throws ScriptError and ends the parse.
class Parser {
public:
    /// The binding levels of the expression parser.
    enum class Precedence : std::int32_t {
        None = 0, Grouping = 1, Assignment = 2, Or = 3, And = 4, Equality = 5, Comparison = 6,
        AddSub = 7, MulDiv = 8, Prefix = 9,
    };

    std::shared_ptr<Scope> scope = std::make_shared<Scope>();  ///< where declarations go; starts as the module's

    /// Deepest syntax tree a source may make (statements in statements, operands in operands);
    /// the folder and the compiler walk trees recursively, so deeper input is refused.
    static constexpr int kMaxNesting = 256;

    Parser() = default;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    /// Where the nodes of the statements parsed from now on go (at first the parser's own arena,
    /// which lives as long as the parser). Function bodies and constants' values always stay in
    /// the parser's own arena.
    void SetStatementArena(AstArena& arena) { arena_ = &arena; }

    /// The tokens of a source text, as views into it ("mis-matched string quotes" on an unclosed
    /// string).
    [[nodiscard]] static std::vector<std::u16string_view> Tokenize(const std::u16string& statement);
    /// Keeps the source and starts at its first token; its tokens are read as the parse reaches
    /// them. An unclosed string fails here, with "mis-matched string quotes".
    void TokenizeSource(std::u16string source);

    AstNodePtr ParseStatementList();
    /// True at the end of the tokens or at a "}": where a statement list ends.
    [[nodiscard]] bool AtListEnd() { return AtEnd() || Kind() == TokenKind::RBrace; }
    /// One statement; null for a declaration that produces no node.
    AstNodePtr ParseStatement();
    AstNodePtr ParseBlockStatement();
    AstNodePtr ParseIfStatement();
    AstNodePtr ParseForStatement();
    void ParseFunctionStatement(int returnTypeIdx);
    void ParseImportStatement();

    AstNodePtr ParseExpression(Precedence pcd);
    AstNodePtr ParseObjectExpression();
    AstNodePtr ParseArrayExpression();
    AstNodePtr ParseCallExpression(AstNodePtr lhs);
    AstNodePtr ParseElementExpression(AstNodePtr lhs);
    AstNodePtr ParseMemberExpression(AstNodePtr lhs);
    /// The literals and intrinsics named by a word (true, false, null, JsonParse, JsonStringify).
    bool TryParseIntrinsic(AstNodePtr& node);

    /// Index of the current token among the eight type names ("void" .. "var"), or -1.
    [[nodiscard]] int TryParseType();
    /// The same, consuming it; "Expected type, got: " when it is no type name.
    int ParseType();
    /// Consumes a token of the expected kind (punctuation) or fails with "Expected '{0}'".
    void Expect(TokenKind expected);

private:
    /// Counts the levels one parse function adds to the tree on the way down; they are given back
    /// when it returns.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : parser_(parser) { Deeper(); }
        ~Nesting() { parser_.nesting_ -= levels_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        /// One more level (an operand wrapped into a new node).
        void Deeper();

    private:
        Parser& parser_;
        int levels_ = 0;
    };


    int nesting_ = 0;
    std::u16string source_;  // what the tokens index
    Tokenizer tokenizer_;
    // Tokens are read a buffer at a time; the parse looks at most two past the current one.
    std::array<Token, 256> buffer_{};  // tokens first_ .. first_ + buffered_ - 1
    std::size_t first_ = 0, buffered_ = 0;
    std::size_t tp_ = 0;               // the current token's number
    AstArena kept_;              // function bodies, constants' values, and by default everything
    AstArena* arena_ = &kept_;   // where new nodes go

    /// Token n (the current one or one of the next two), read when first asked for; null past
    /// the end.
    [[nodiscard]] const Token* TokenAt(std::size_t n) { return n - first_ < buffered_ ? &buffer_[n - first_] : ReadTo(n); }
    const Token* ReadTo(std::size_t n);
    [[nodiscard]] bool AtEnd() { return TokenAt(tp_) == nullptr; }
    /// The current token's text and kind (not at the end).
    [[nodiscard]] std::u16string_view Current() { return TokenText(*TokenAt(tp_)); }
    [[nodiscard]] TokenKind Kind() { return TokenAt(tp_)->kind; }
    /// True when a token of that kind is the current one.
    [[nodiscard]] bool At(TokenKind kind) { return !AtEnd() && Kind() == kind; }
    /// The kind of the token `ahead` after the current one; Other past the end.
    [[nodiscard]] TokenKind PeekKind(int ahead);
    [[nodiscard]] std::u16string_view TokenText(const Token& t) const {
        return std::u16string_view(source_.data() + t.at, t.length);  // the tokenizer made it from source_
    }
    [[nodiscard]] std::string CurrentUtf8();
    std::u16string_view Next();
    AstNodePtr ParsePrimary();
    AstNodePtr ParseNumber(std::u16string_view text);
    /// Parses the operand of an infix operator and builds its node.
    AstNodePtr ParseInfix(AstNodePtr lhs, Precedence pcd, bool& ended);
};

}  // namespace BriskoScript
