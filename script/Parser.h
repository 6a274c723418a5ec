#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/AstNode.h"
#include "script/Scope.h"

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

    std::vector<std::u16string> token;            ///< the tokens of the source
    std::int32_t tp = 0;                          ///< index of the current token
    std::shared_ptr<Scope> scope = std::make_shared<Scope>();  ///< where declarations go; starts as the module's

    /// Deepest syntax tree a source may make (statements in statements, operands in operands);
    /// the folder and the compiler walk trees recursively, so deeper input is refused.
    static constexpr int kMaxNesting = 256;

    Parser() = default;

    /// The tokens of a source text ("mis-matched string quotes" on an unclosed string).
    [[nodiscard]] static std::vector<std::u16string> Tokenize(const std::u16string& statement);
    /// Sets `token` to the tokens of the source and starts at the first.
    void TokenizeSource(const std::u16string& source);

    AstNodePtr ParseStatementList();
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
    [[nodiscard]] int TryParseType() const;
    /// The same, consuming it; "Expected type, got: " when it is no type name.
    int ParseType();
    /// Consumes the expected token or fails with "Expected '{0}'".
    void Expect(const std::u16string& expectedToken);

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

    [[nodiscard]] bool AtEnd() const { return tp >= static_cast<std::int32_t>(token.size()); }
    [[nodiscard]] const std::u16string& Current() const;
    [[nodiscard]] const std::u16string* Peek(int ahead) const;
    [[nodiscard]] std::string CurrentUtf8() const;
    std::u16string Next();
    AstNodePtr ParsePrimary();
    AstNodePtr ParseNumber(const std::u16string& text);
    /// Parses the operand of an infix operator and builds its node.
    AstNodePtr ParseInfix(AstNodePtr lhs, Precedence pcd, bool& ended);
};

/// True for the characters that start a word (ASCII letters) and those that start a number.
[[nodiscard]] bool IsLetter(char16_t c);
[[nodiscard]] bool IsDigit(char16_t c);

}  // namespace BriskoScript
