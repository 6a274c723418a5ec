/*
 * Builds syntax trees from tokens by recursive descent, with a precedence level passed down to
 * decide where each operand ends. The methods share the position tp_, the current scope and the
 * current arena: a method starts at its first token and leaves tp_ after its last. Names are
 * looked up and operand types compared while parsing, so a symbol has to be in the scope before an
 * expression uses it. Declarations change the scope and may produce no node, which callers see as
 * null. Errors throw through Fail and are not caught here, so the first one ends the parse.
 */
#include "script/Parser.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "script/ScriptError.h"

namespace BriskoScript {
namespace {

using K = TokenKind;

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

// Tokens that end an expression without being consumed by it.
bool EndsExpression(K kind) {
    // The token is left for the caller: in f(a, b) the comma ends the first argument and
    // ParseCallExpression steps over it.
    return kind == K::RParen || kind == K::RBrace || kind == K::RBracket || kind == K::Comma || kind == K::Semicolon;
}

// How the punctuation that Expect asks for is written.
const char* Spelling(K kind) {
    // Covers the kinds that are passed to Expect in this parser; a new one needs a case here, or
    // its error message will show '?'.
    switch (kind) {
        case K::LParen: return "(";
        case K::RParen: return ")";
        case K::LBrace: return "{";
        case K::RBrace: return "}";
        case K::RBracket: return "]";
        case K::Semicolon: return ";";
        case K::Colon: return ":";
        case K::Assign: return "=";
        default: return "?";
    }
}

// Being noreturn lets value-returning methods such as ParsePrimary end in a Fail without a return
// statement.
[[noreturn]] void Fail(const std::string& message) { throw ScriptError(message); }

std::string Name(ValueType type) { return std::string(TypeName(type)); }

}  // namespace

// Counts the level both in this guard and in the parser's shared total, so levels_ tells how much
// of the total belongs to this guard. A total of exactly kMaxNesting is still accepted; the next
// level throws.
void Parser::Nesting::Deeper() {
    ++levels_;
    if (++parser_.nesting_ > kMaxNesting)
        Fail("Source nested too deeply (more than " + std::to_string(kMaxNesting) + " levels)");
}

// Past the last token the answer is K::Other, so ParseStatement can look two tokens ahead without
// checking for the end first.
TokenKind Parser::PeekKind(int ahead) {
    const Token* t = TokenAt(tp_ + static_cast<std::size_t>(ahead));
    return t ? t->kind : K::Other;
}

// Gives an empty string at the end of the tokens, so that error messages can quote the current
// token without a check of their own.
std::string Parser::CurrentUtf8() { return AtEnd() ? std::string() : U8(Current()); }

std::u16string_view Parser::Next() {
    if (AtEnd()) Fail("unexpected end of file");
    const std::u16string_view text = Current();
    ++tp_;
    return text;
}

// Consumes nothing and returns the type's index, with 0 for void and -1 for no type. Callers cast
// the index to ValueType, so the token kinds from Void to Var must stay contiguous and in the
// order of that enum.
int Parser::TryParseType() {
    if (AtEnd()) return -1;
    const K kind = Kind();
    return kind >= K::Void && kind <= K::Var ? static_cast<int>(kind) - static_cast<int>(K::Void) : -1;
}

int Parser::ParseType() {
    const int type = TryParseType();
    if (type < 0) Fail("Expected type, got: " + CurrentUtf8());
    ++tp_;
    return type;
}

void Parser::Expect(TokenKind expected) {
    if (!At(expected)) Fail(std::string("Expected '") + Spelling(expected) + "'");
    ++tp_;
}

// statement-list := { statement }        (up to the end of the tokens or a "}")
AstNodePtr Parser::ParseStatementList() {
    AstNodePtr block = arena_->Simple(Op::AST_BLOCK);
    while (!AtListEnd()) {
        // Declarations without a node come back as null and leave no trace in the block; their
        // effect is in the scope.
        if (AstNodePtr statement = ParseStatement()) block->sub.push_back(std::move(statement));
    }
    return block;
}

// statement := type name "(" ... ")" block               (function declaration, no node)
//            | type name [ "=" expression ] ";"           (variable declaration)
//            | "const" name "=" expression ";" | import ";"
//            | "return" expression ";" | block | if-statement | for-statement
//            | "break" ";" | "continue" ";" | expression ";"
AstNodePtr Parser::ParseStatement() {
    Nesting nesting(*this);
    if (AtEnd()) Fail("unexpected end of file");
    const int type = TryParseType();
    // Three tokens decide: a type and a word start a declaration, and a "(" after them makes it a
    // function. This is settled before void is refused, because void is a valid result type but
    // not a variable type.
    if (type >= 0 && IsWord(PeekKind(1))) {
        const K after = PeekKind(2);
        if (after == K::LParen) {
            ParseFunctionStatement(type);
            return nullptr;
        }
        if (type == 0) Fail("can't use 'void' as a variable type");
        ++tp_;
        // The symbol must exist before the initializer is parsed. For "int x = 1;" tp_ now stands
        // on x, and ParseExpression reads "x = 1" as an ordinary assignment whose left side
        // ParsePrimary looks up in the scope. Without an initializer the name is just skipped and
        // the declaration yields no node.
        scope->NewSymbol(static_cast<ValueType>(type), Current());
        AstNodePtr node = nullptr;
        if (after == K::Assign) node = ParseExpression(Precedence::None);  // the assignment from the name on
        else ++tp_;
        Expect(K::Semicolon);
        return node;
    }
    const K t = Kind();
    if (t == K::Const) {
        // const-declaration := "const" name "=" expression ";"
        ++tp_;
        const std::u16string_view constName = Next();
        Expect(K::Assign);
        AstNodePtr value = ParseExpression(Precedence::None);
        // The declaration names no type: the symbol takes both type and value from this
        // expression, which therefore has to be a literal once Optimize has run.
        value->Optimize(*scope);
        if (!value->IsLiteral()) Fail("couldn't statically evaluate constant value for " + U8(constName));
        AstNodePtr kept = kept_.New();  // outlives the statement's arena
        kept->Copy(*value);
        // Registered after its value has been parsed, so the new constant is not yet defined
        // inside its own expression.
        scope->NewSymbol(value->resultType, constName, kept);
        Expect(K::Semicolon);
        return nullptr;
    }
    if (t == K::Import) {
        ParseImportStatement();
        Expect(K::Semicolon);
        return nullptr;
    }
    if (t == K::Return) {
        // return-statement := "return" expression ";"
        ++tp_;
        // A value is required: in "return;" ParsePrimary meets the semicolon and throws.
        AstNodePtr value = ParseExpression(Precedence::None);
        Expect(K::Semicolon);
        return arena_->Unary(ValueType::Void, Op::RETURN, std::move(value));
    }
    if (t == K::LBrace) return ParseBlockStatement();
    if (t == K::If) return ParseIfStatement();
    if (t == K::For) return ParseForStatement();
    if (t == K::Break || t == K::Continue) {
        // break-statement := "break" ";"   continue-statement := "continue" ";"
        ++tp_;
        Expect(K::Semicolon);
        return arena_->Simple(t == K::Break ? Op::AST_BREAK : Op::AST_CONTINUE);
    }
    AstNodePtr expression = ParseExpression(Precedence::None);
    Expect(K::Semicolon);
    return expression;
}

// block := "{" statement-list "}"
AstNodePtr Parser::ParseBlockStatement() {
    // No Scope is created here, so a variable declared inside the braces joins the same scope as
    // those around the block. ParseStatementList stops in front of "}" or at the end of the
    // tokens; in the second case the Expect after it reports the missing brace.
    Expect(K::LBrace);
    AstNodePtr block = ParseStatementList();
    Expect(K::RBrace);
    return block;
}

// if-statement := "if" "(" expression ")" statement [ "else" statement ]
AstNodePtr Parser::ParseIfStatement() {
    ++tp_;
    Expect(K::LParen);
    AstNodePtr condition = ParseExpression(Precedence::None);
    Expect(K::RParen);
    AstNodePtr then = ParseStatement();
    // Null means a statement that made no node, such as "int b;" or an import. "int b = 1;" does
    // pass, because its assignment is a node.
    if (!then) Fail("'if' needs a statement, not a declaration");
    AstNodePtr otherwise = nullptr;
    // A nested if has already taken its own else by the time control returns here, so an else
    // belongs to the nearest if before it.
    if (At(K::Else)) {
        ++tp_;
        otherwise = ParseStatement();
        if (!otherwise) Fail("'else' needs a statement, not a declaration");
    }
    return arena_->Ternary(ValueType::Void, Op::IF, std::move(condition), std::move(then), std::move(otherwise));
}

// for-statement := "for" "(" [expression] ";" [expression] ";" [expression] ")" statement
AstNodePtr Parser::ParseForStatement() {
    ++tp_;
    Expect(K::LParen);
    // The header takes expressions, not declarations, so a loop variable has to be declared before
    // the loop. Each part may be left out and is then null.
    AstNodePtr init = At(K::Semicolon) ? nullptr : ParseExpression(Precedence::None);
    Expect(K::Semicolon);
    AstNodePtr condition = At(K::Semicolon) ? nullptr : ParseExpression(Precedence::None);
    Expect(K::Semicolon);
    AstNodePtr step = At(K::RParen) ? nullptr : ParseExpression(Precedence::None);
    Expect(K::RParen);
    AstNodePtr body = ParseStatement();
    AstNodePtr node = arena_->Simple(Op::AST_FOR);
    // The four slots are fixed as init, condition, step and body; omitted parts stay as null
    // entries so that the others keep their index.
    node->sub = {std::move(init), std::move(condition), std::move(step), std::move(body)};
    return node;
}

// function-declaration := type name "(" [ type name { "," type name } [","] ] ")" block
void Parser::ParseFunctionStatement(int returnTypeIdx) {
    ++tp_;
    auto func = std::make_shared<Function>();
    func->name = U8(Next());
    func->resultType = static_cast<ValueType>(returnTypeIdx);
    // Scope and arena are swapped for the parameters and the body, then put back before
    // NewFunction, which must register the function in the surrounding scope. Parameters enter the
    // new scope first and in the order of func->arguments, ahead of the body's variables.
    const std::shared_ptr<Scope> outer = scope;
    auto own = std::make_shared<Scope>();
    scope = own;
    AstArena* const statementArena = arena_;
    arena_ = &kept_;  // the body is compiled after the module's statements
    Expect(K::LParen);
    // Testing for ")" again after a comma is what permits a trailing one, as in "f(int a,)".
    // Without a comma the loop ends and Expect demands the ")".
    while (!AtEnd() && Kind() != K::RParen) {
        const int type = ParseType();
        if (type == 0) Fail("can't use 'void' as a parameter type");
        own->NewSymbol(static_cast<ValueType>(type), Next());
        func->arguments.push_back(static_cast<ValueType>(type));
        if (!At(K::Comma)) break;
        ++tp_;
    }
    Expect(K::RParen);
    AstNodePtr body = ParseBlockStatement();
    arena_ = statementArena;
    scope = outer;
    scope->NewFunction(std::move(func), std::move(own), std::move(body));
}

// import-declaration := "import" type name "(" [ type { "," type } [","] ] ")"
void Parser::ParseImportStatement() {
    ++tp_;
    auto func = std::make_shared<Function>();
    func->resultType = static_cast<ValueType>(ParseType());
    func->name = U8(Next());
    Expect(K::LParen);
    TypeCounts counts{};
    while (!AtEnd() && Kind() != K::RParen) {
        const int type = ParseType();
        if (type == 0) Fail("can't use 'void' as a parameter type");
        func->arguments.push_back(static_cast<ValueType>(type));
        // Void has no slot, so the index is type - 1: two Int parameters (type 2) leave 2 in slot
        // 1.
        ++counts[static_cast<std::size_t>(type - 1)];
        if (!At(K::Comma)) break;
        ++tp_;
    }
    Expect(K::RParen);
    func->localCounts = counts;
    // An import has neither a scope nor a body, hence the two nulls; its localCounts come from the
    // parameter list alone.
    scope->NewFunction(std::move(func), nullptr, nullptr);
}

// expression := primary { "(" arguments ")" | "[" expression "]" | "." name
//                       | "as" type | "=" expression | infix-operator expression }
AstNodePtr Parser::ParseExpression(Precedence pcd) {
    // pcd is the level of the operator waiting to the left, or None at the start of an expression.
    // The loop keeps wrapping lhs into larger nodes until it meets a terminator or an operator
    // that belongs to the caller.
    Nesting nesting(*this);
    AstNodePtr lhs = ParsePrimary();
    while (!AtEnd() && !EndsExpression(Kind())) {
        nesting.Deeper();  // whatever follows wraps the expression so far into a new node
        const K t = Kind();
        if (t == K::As) {
            // Leaves "as" to the calling loop when this is the operand of a tighter operator, so
            // the conversion applies to the whole operation. An operand of "==" stays at Equality
            // and takes it: "a == b as T" converts b.
            if (pcd > Precedence::Equality) break;
            ++tp_;
            const int type = TryParseType();
            // Refuses both -1 (no type) and 0 (void).
            if (type <= 0) Fail("Bad type for conversion: " + CurrentUtf8());
            ++tp_;
            lhs = arena_->Unary(static_cast<ValueType>(type), Op::AST_AS, std::move(lhs));
        } else if (t == K::Assign) {
            ++tp_;
            // The right side is parsed in full before the node is made, so "a = b = c" groups as a
            // = (b = c). The node's type is Void, so an assignment offers no value to an operator
            // around it.
            AstNodePtr value = ParseExpression(Precedence::Assignment);
            return arena_->Binary(ValueType::Void, Op::V_STORE, std::move(lhs), std::move(value));
        } else if (t == K::LParen) {
            // Calls, indexes and members are taken without looking at pcd, so they bind tighter
            // than any operator: "-a.b" negates the member, not a.
            lhs = ParseCallExpression(std::move(lhs));
        } else if (t == K::LBracket) {
            lhs = ParseElementExpression(std::move(lhs));
        } else if (t == K::Dot) {
            lhs = ParseMemberExpression(std::move(lhs));
        } else {
            // When the operator is too weak for pcd, ParseInfix hands lhs back unchanged and
            // consumes nothing; without this flag the loop would meet the same token forever.
            bool ended = false;
            lhs = ParseInfix(std::move(lhs), pcd, ended);
            if (ended) break;
        }
    }
    return lhs;
}

// infix := ("&" | "|" | "^" | "==" | "!=" | "<" | ">" | "<=" | ">=" | "+" | "-" | "*" | "/") expression
AstNodePtr Parser::ParseInfix(AstNodePtr lhs, Precedence pcd, bool& ended) {
    const std::u16string_view text = Current();
    const K t = Kind();
    const ValueType left = lhs->resultType;
    const auto badLhs = [&] { Fail("Bad LHS type for operator: " + U8(text)); };
    const bool isInt = left == ValueType::Int, isFloat = left == ValueType::Float;
    Precedence level = Precedence::None;
    Op op = Op::NOP;
    ValueType type = ValueType::Bool;
    bool negate = false;
    if (t == K::Amp || t == K::Pipe || t == K::Caret) {
        // "|" and "^" share one level, so they group from left to right: "a | b ^ c" is (a | b) ^
        // c.
        level = t == K::Amp ? Precedence::And : Precedence::Or;
        op = t == K::Amp ? Op::B_AND : t == K::Pipe ? Op::B_OR : Op::B_XOR;
    } else if (t == K::Eq || t == K::Ne) {
        level = Precedence::Equality;
        negate = t == K::Ne;
        if (left == ValueType::String) op = Op::S_EQ;
        else if (left == ValueType::Bool) op = Op::B_EQ;
        else if (isInt) op = Op::I_EQ;
        else if (isFloat) op = Op::F_EQ;
        else badLhs();
    } else if (t == K::Lt || t == K::Gt || t == K::Le || t == K::Ge) {
        level = Precedence::Comparison;
        if (!isInt && !isFloat) badLhs();
        // There are no opcodes for "<=" and ">=", so each becomes the opposite comparison under a
        // B_NOT. "3 <= 3" tests 3 > 3, gets false and negates it to true.
        const bool less = t == K::Lt || t == K::Ge;
        op = less ? (isInt ? Op::I_LT : Op::F_LT) : (isInt ? Op::I_GT : Op::F_GT);
        negate = t == K::Le || t == K::Ge;
    } else if (t == K::Plus || t == K::Minus || t == K::Star || t == K::Slash) {
        level = t == K::Plus || t == K::Minus ? Precedence::AddSub : Precedence::MulDiv;
        type = left;
        if (t == K::Plus && left == ValueType::String) op = Op::S_ADD;
        else if (!isInt && !isFloat) badLhs();
        else if (t == K::Plus) op = isInt ? Op::I_ADD : Op::F_ADD;
        else if (t == K::Minus) op = isInt ? Op::I_SUB : Op::F_SUB;
        else if (t == K::Star) op = isInt ? Op::I_MUL : Op::F_MUL;
        else op = isInt ? Op::I_DIV : Op::F_DIV;
    } else {
        Fail("Unexpected token: " + U8(text));
    }
    // Equal levels end the operand too, which makes operators group to the left. In "1 - 2 - 3"
    // the right side of the first minus is parsed at AddSub, so it stops at the second minus and
    // returns 2; the outer loop then builds (1 - 2) - 3.
    if (level <= pcd) {
        ended = true;
        return lhs;
    }
    ++tp_;
    AstNodePtr rhs = ParseExpression(level);
    // Tested after the level check, unlike the other operators. In "i == j & b" the "&" is first
    // met with the Int j on its left; that call must hand it back so that the outer one can apply
    // it to the Bool of "i == j".
    if ((op == Op::B_AND || op == Op::B_OR || op == Op::B_XOR) && left != ValueType::Bool) badLhs();
    // Operands are not converted implicitly: "1 + 2.5" is an error until one side is given an
    // "as".
    if (rhs->resultType != left)
        Fail("Mismatched types to operator: " + Name(left) + " " + U8(text) + " " + Name(rhs->resultType));
    AstNodePtr node = arena_->Binary(type, op, std::move(lhs), std::move(rhs));
    return negate ? arena_->Unary(ValueType::Bool, Op::B_NOT, std::move(node)) : node;
}

// primary := "(" expression ")" | string | object | array | "true" | "false" | "null"
//          | "JsonParse" "(" expression ")" | "JsonStringify" "(" expression ")" | name
//          | number | "!" expression | "-" expression       (operands at level Prefix)
AstNodePtr Parser::ParsePrimary() {
    // A "]" passes this test but matches no case below, so it ends in the last Fail, whose message
    // shows the token.
    if (AtEnd() || (EndsExpression(Kind()) && Kind() != K::RBracket))
        Fail("Unexpected terminator (mismatched braces?)");
    const std::u16string_view t = Current();
    const K kind = Kind();
    if (kind == K::LParen) {
        ++tp_;
        AstNodePtr inner = ParseExpression(Precedence::None);
        if (!At(K::RParen)) Fail("Mismatched brackets");
        ++tp_;
        return inner;
    }
    if (kind == K::String) {
        ++tp_;
        // Drops the quotes and takes the text between them as it stands. This relies on a String
        // token having both quotes: with fewer than two units the length would wrap around.
        return arena_->String(Str(std::u16string(t.substr(1, t.size() - 2))));
    }
    if (kind == K::LBrace) return ParseObjectExpression();
    if (kind == K::LBracket) return ParseArrayExpression();
    if (IsWord(kind)) {
        AstNodePtr node = nullptr;
        // Intrinsics come before the scope lookup, so a symbol of the same name cannot hide them.
        if (TryParseIntrinsic(node)) return node;
        const Symbol* symbol = scope->Find(t);
        if (!symbol) Fail("Reference error: " + U8(t) + " is not defined");
        ++tp_;
        // The node carries the symbol's type, from which ParseInfix picks the typed opcode.
        return arena_->SymbolRef(symbol->type, symbol->text, symbol);
    }
    if (kind == K::Number) {
        ++tp_;
        return ParseNumber(t);
    }
    if (kind == K::Bang) {
        ++tp_;
        AstNodePtr operand = ParseExpression(Precedence::Prefix);
        if (operand->resultType != ValueType::Bool) Fail("'!' operator used on " + Name(operand->resultType));
        return arena_->Unary(ValueType::Bool, Op::B_NOT, std::move(operand));
    }
    if (kind == K::Minus) {
        ++tp_;
        AstNodePtr operand = ParseExpression(Precedence::Prefix);
        const ValueType type = operand->resultType;
        if (type != ValueType::Int && type != ValueType::Float) Fail("'-' operator used on " + Name(type));
        return arena_->Unary(type, type == ValueType::Int ? Op::I_NEG : Op::F_NEG, std::move(operand));
    }
    Fail("Unexpected token: " + U8(t));
}

AstNodePtr Parser::ParseNumber(std::u16string_view text) {
    if (text.find(u'.') == std::u16string_view::npos) {
        // Only digits (the tokenizer's rule): read them here, with no text made.
        std::int64_t value = 0;
        for (const char16_t digit : text) {
            value = value * 10 + (digit - u'0');
            // Checked after each digit, so value stays below 2^31 before the next multiplication
            // and cannot overflow 64 bits. The minus sign is a separate operator, so 2147483648 is
            // refused even after one.
            if (value > INT32_MAX) Fail("Integer literal out of range: " + U8(text));
        }
        return arena_->Int(static_cast<std::int32_t>(value));
    }
    const std::string digits = U8(text);
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    float value = 0.0f;
    const auto result = std::from_chars(begin, end, value);
    // from_chars leaves value untouched when the number is out of range; strtof then supplies an
    // infinity for one too large, or a zero or tiny value for one too small.
    if (result.ec == std::errc::result_out_of_range) value = std::strtof(digits.c_str(), nullptr);
    else if (result.ec != std::errc() || result.ptr != end) Fail("Bad number literal: " + digits);
    return arena_->Float(value);
}

// object := "{" [ key ":" expression { "," key ":" expression } ] "}"      key := string | name
AstNodePtr Parser::ParseObjectExpression() {
    ++tp_;
    AstNodePtr node = arena_->Simple(Op::O_NEW);
    node->resultType = ValueType::Object;
    if (At(K::RBrace)) {
        ++tp_;
        return node;
    }
    for (;;) {
        if (AtEnd()) Fail("Expected property name.");
        const std::u16string_view key = Current();
        // Children alternate between key and value, so n pairs make 2n entries. A bare name
        // becomes a string literal and is not looked up in the scope: {a: 1} has the key "a" even
        // if a variable a exists.
        if (Kind() == K::String) node->sub.push_back(arena_->String(Str(std::u16string(key.substr(1, key.size() - 2)))));
        else if (IsWord(Kind())) node->sub.push_back(arena_->String(Str(std::u16string(key))));
        else Fail("Expected property name.");
        ++tp_;
        Expect(K::Colon);
        node->sub.push_back(ParseExpression(Precedence::None));
        if (At(K::Comma)) {
            ++tp_;
            continue;
        }
        Expect(K::RBrace);
        return node;
    }
}

// array := "[" [ expression { "," expression } ] "]"
AstNodePtr Parser::ParseArrayExpression() {
    ++tp_;
    AstNodePtr node = arena_->Simple(Op::A_NEW);
    node->resultType = ValueType::Array;
    if (At(K::RBracket)) {
        ++tp_;
        return node;
    }
    for (;;) {
        // Unlike in a call, a comma must be followed by another element: in "[1,]" ParsePrimary
        // meets the "]" and throws.
        node->sub.push_back(ParseExpression(Precedence::None));
        if (At(K::Comma)) {
            ++tp_;
            continue;
        }
        Expect(K::RBracket);
        return node;
    }
}

// call := name "(" [ expression { "," expression } [","] ] ")"
AstNodePtr Parser::ParseCallExpression(AstNodePtr lhs) {
    // The callee has to be a plain name, so neither "o.f()" nor "f()()" is accepted.
    if (lhs->op != Op::AST_SYMBOL) Fail("Can only (currently) invoke function symbols.");
    ++tp_;
    AstNodePtr node = arena_->Simple(Op::CALL);
    // Resolved now because the result type is needed by operators around the call. The symbol
    // itself becomes the first child and the arguments follow it: f(1, 2) has three children.
    const Symbol* symbol = lhs->Resolve(*scope);
    node->resultType = symbol && symbol->func ? symbol->func->resultType : ValueType::Void;
    node->sub.push_back(std::move(lhs));
    while (!AtEnd() && Kind() != K::RParen) {
        node->sub.push_back(ParseExpression(Precedence::None));
        if (!At(K::Comma)) break;
        ++tp_;
    }
    Expect(K::RParen);
    return node;
}

// element := expression "[" expression "]"          (the index at level Grouping)
AstNodePtr Parser::ParseElementExpression(AstNodePtr lhs) {
    ++tp_;
    AstNodePtr index = ParseExpression(Precedence::Grouping);
    Expect(K::RBracket);
    // Elements are typed Var, which ParseInfix refuses as a left operand, so "a[0] + 1" needs an
    // "as" on the element first.
    return arena_->Binary(ValueType::Var, Op::AST_ELEMENT, std::move(lhs), std::move(index));
}

// member := expression "." name
AstNodePtr Parser::ParseMemberExpression(AstNodePtr lhs) {
    ++tp_;
    if (AtEnd() || !IsWord(Kind())) Fail("Expected an identifier");
    // The name becomes a string literal, with no scope lookup, so "o.x" holds o and the key "x".
    AstNodePtr name = arena_->String(Str(std::u16string(Next())));
    return arena_->Binary(ValueType::Var, Op::AST_MEMBER, std::move(lhs), std::move(name));
}

// intrinsic := "true" | "false" | "null" | "JsonParse" "(" expression ")" | "JsonStringify" "(" expression ")"
bool Parser::TryParseIntrinsic(AstNodePtr& node) {
    // On false tp_ has not moved, so ParsePrimary can go on to treat the word as a symbol. The two
    // JSON forms consume their own tokens and return early; the single-word literals share the
    // step at the end.
    const K t = Kind();
    if (t == K::True || t == K::False) {
        node = arena_->Bool(t == K::True);
    } else if (t == K::Null) {
        node = arena_->Null();
    } else if (t == K::JsonParse || t == K::JsonStringify) {
        const bool parse = t == K::JsonParse;
        ++tp_;
        Expect(K::LParen);
        AstNodePtr arg = ParseExpression(Precedence::None);
        Expect(K::RParen);
        if (parse) {
            arg->ExpectResult(ValueType::String);
            node = arena_->Unary(ValueType::Var, Op::S_PARSE_JSON, std::move(arg));
        } else {
            // V_TO_JSON takes its operand from the var stack, so an argument of another type is
            // first wrapped in a conversion. JsonParse has no such step and insists on a String.
            if (arg->resultType != ValueType::Var) arg = arena_->Unary(ValueType::Var, Op::AST_AS, std::move(arg));
            node = arena_->Unary(ValueType::String, Op::V_TO_JSON, std::move(arg));
        }
        return true;
    } else {
        return false;
    }
    ++tp_;
    return true;
}

}  // namespace BriskoScript
