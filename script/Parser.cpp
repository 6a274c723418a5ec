#include "script/Parser.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "script/ScriptError.h"

namespace BriskoScript {
namespace {

const std::u16string kTypeNames[8] = {u"void", u"bool", u"int", u"float", u"string", u"object", u"array", u"var"};

std::string U8(std::u16string_view text) { return Utf16ToUtf8(text); }

bool StartsWithLetter(std::u16string_view t) { return !t.empty() && IsLetter(t[0]); }

// Tokens that end an expression without being consumed by it.
bool EndsExpression(std::u16string_view t) {
    return t == u")" || t == u"}" || t == u"]" || t == u"," || t == u";";
}

[[noreturn]] void Fail(const std::string& message) { throw ScriptError(message); }

std::string Name(ValueType type) { return std::string(TypeName(type)); }

}  // namespace

void Parser::Nesting::Deeper() {
    ++levels_;
    if (++parser_.nesting_ > kMaxNesting)
        Fail("Source nested too deeply (more than " + std::to_string(kMaxNesting) + " levels)");
}

std::u16string_view Parser::Peek(int ahead) const {
    const std::size_t at = static_cast<std::size_t>(tp) + static_cast<std::size_t>(ahead);
    return at < token.size() ? TokenText(token[at]) : std::u16string_view();
}

std::string Parser::CurrentUtf8() const { return AtEnd() ? std::string() : U8(Current()); }

std::u16string_view Parser::Next() {
    if (AtEnd()) Fail("unexpected end of file");
    return TokenText(token[static_cast<std::size_t>(tp++)]);
}

int Parser::TryParseType() const {
    if (AtEnd()) return -1;
    for (int k = 0; k < 8; ++k) {
        if (Current() == kTypeNames[k]) return k;
    }
    return -1;
}

int Parser::ParseType() {
    const int type = TryParseType();
    if (type < 0) Fail("Expected type, got: " + CurrentUtf8());
    ++tp;
    return type;
}

void Parser::Expect(std::u16string_view expectedToken) {
    if (AtEnd() || Current() != expectedToken) Fail("Expected '" + U8(expectedToken) + "'");
    ++tp;
}

// statement-list := { statement }        (up to the end of the tokens or a "}")
AstNodePtr Parser::ParseStatementList() {
    AstNodePtr block = AstNode::Simple(Op::AST_BLOCK);
    while (!AtListEnd()) {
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
    const std::u16string_view name = Peek(1);
    if (type >= 0 && StartsWithLetter(name)) {
        const std::u16string_view after = Peek(2);
        if (after == u"(") {
            ParseFunctionStatement(type);
            return nullptr;
        }
        if (type == 0) Fail("can't use 'void' as a variable type");
        ++tp;
        scope->NewSymbol(static_cast<ValueType>(type), U8(Current()));
        AstNodePtr node;
        if (after == u"=") node = ParseExpression(Precedence::None);  // the assignment from the name on
        else ++tp;
        Expect(u";");
        return node;
    }
    const std::u16string_view t = Current();
    if (t == u"const") {
        // const-declaration := "const" name "=" expression ";"
        ++tp;
        const std::string constName = U8(Next());
        Expect(u"=");
        AstNodePtr value = ParseExpression(Precedence::None);
        value->Optimize(*scope);
        if (!value->IsLiteral()) Fail("couldn't statically evaluate constant value for " + constName);
        scope->NewSymbol(value->resultType, constName, value);
        Expect(u";");
        return nullptr;
    }
    if (t == u"import") {
        ParseImportStatement();
        Expect(u";");
        return nullptr;
    }
    if (t == u"return") {
        // return-statement := "return" expression ";"
        ++tp;
        AstNodePtr value = ParseExpression(Precedence::None);
        Expect(u";");
        return AstNode::Unary(ValueType::Void, Op::RETURN, std::move(value));
    }
    if (t == u"{") return ParseBlockStatement();
    if (t == u"if") return ParseIfStatement();
    if (t == u"for") return ParseForStatement();
    if (t == u"break" || t == u"continue") {
        // break-statement := "break" ";"   continue-statement := "continue" ";"
        ++tp;
        Expect(u";");
        return AstNode::Simple(t == u"break" ? Op::AST_BREAK : Op::AST_CONTINUE);
    }
    AstNodePtr expression = ParseExpression(Precedence::None);
    Expect(u";");
    return expression;
}

// block := "{" statement-list "}"
AstNodePtr Parser::ParseBlockStatement() {
    Expect(u"{");
    AstNodePtr block = ParseStatementList();
    Expect(u"}");
    return block;
}

// if-statement := "if" "(" expression ")" statement [ "else" statement ]
AstNodePtr Parser::ParseIfStatement() {
    ++tp;
    Expect(u"(");
    AstNodePtr condition = ParseExpression(Precedence::None);
    Expect(u")");
    AstNodePtr then = ParseStatement();
    if (!then) Fail("'if' needs a statement, not a declaration");
    AstNodePtr otherwise;
    if (!AtEnd() && Current() == u"else") {
        ++tp;
        otherwise = ParseStatement();
        if (!otherwise) Fail("'else' needs a statement, not a declaration");
    }
    return AstNode::Ternary(ValueType::Void, Op::IF, std::move(condition), std::move(then), std::move(otherwise));
}

// for-statement := "for" "(" [expression] ";" [expression] ";" [expression] ")" statement
AstNodePtr Parser::ParseForStatement() {
    ++tp;
    Expect(u"(");
    AstNodePtr init = !AtEnd() && Current() == u";" ? nullptr : ParseExpression(Precedence::None);
    Expect(u";");
    AstNodePtr condition = !AtEnd() && Current() == u";" ? nullptr : ParseExpression(Precedence::None);
    Expect(u";");
    AstNodePtr step = !AtEnd() && Current() == u")" ? nullptr : ParseExpression(Precedence::None);
    Expect(u")");
    AstNodePtr body = ParseStatement();
    AstNodePtr node = AstNode::Simple(Op::AST_FOR);
    node->sub = {std::move(init), std::move(condition), std::move(step), std::move(body)};
    return node;
}

// function-declaration := type name "(" [ type name { "," type name } [","] ] ")" block
void Parser::ParseFunctionStatement(int returnTypeIdx) {
    ++tp;
    auto func = std::make_shared<Function>();
    func->name = U8(Next());
    func->resultType = static_cast<ValueType>(returnTypeIdx);
    const std::shared_ptr<Scope> outer = scope;
    auto own = std::make_shared<Scope>();
    scope = own;
    Expect(u"(");
    while (!AtEnd() && Current() != u")") {
        const int type = ParseType();
        if (type == 0) Fail("can't use 'void' as a parameter type");
        own->NewSymbol(static_cast<ValueType>(type), U8(Next()));
        func->arguments.push_back(static_cast<ValueType>(type));
        if (AtEnd() || Current() != u",") break;
        ++tp;
    }
    Expect(u")");
    AstNodePtr body = ParseBlockStatement();
    scope = outer;
    scope->NewFunction(std::move(func), std::move(own), std::move(body));
}

// import-declaration := "import" type name "(" [ type { "," type } [","] ] ")"
void Parser::ParseImportStatement() {
    ++tp;
    auto func = std::make_shared<Function>();
    func->resultType = static_cast<ValueType>(ParseType());
    func->name = U8(Next());
    Expect(u"(");
    TypeCounts counts{};
    while (!AtEnd() && Current() != u")") {
        const int type = ParseType();
        if (type == 0) Fail("can't use 'void' as a parameter type");
        func->arguments.push_back(static_cast<ValueType>(type));
        ++counts[static_cast<std::size_t>(type - 1)];
        if (AtEnd() || Current() != u",") break;
        ++tp;
    }
    Expect(u")");
    func->localCounts = counts;
    scope->NewFunction(std::move(func), nullptr, nullptr);
}

// expression := primary { "(" arguments ")" | "[" expression "]" | "." name
//                       | "as" type | "=" expression | infix-operator expression }
AstNodePtr Parser::ParseExpression(Precedence pcd) {
    Nesting nesting(*this);
    AstNodePtr lhs = ParsePrimary();
    while (!AtEnd() && !EndsExpression(Current())) {
        nesting.Deeper();  // whatever follows wraps the expression so far into a new node
        const std::u16string_view t = Current();
        if (t == u"as") {
            if (pcd > Precedence::Equality) break;
            ++tp;
            const int type = TryParseType();
            if (type <= 0) Fail("Bad type for conversion: " + CurrentUtf8());
            ++tp;
            lhs = AstNode::Unary(static_cast<ValueType>(type), Op::AST_AS, std::move(lhs));
        } else if (t == u"=") {
            ++tp;
            AstNodePtr value = ParseExpression(Precedence::Assignment);
            return AstNode::Binary(ValueType::Void, Op::V_STORE, std::move(lhs), std::move(value));
        } else if (t == u"(") {
            lhs = ParseCallExpression(std::move(lhs));
        } else if (t == u"[") {
            lhs = ParseElementExpression(std::move(lhs));
        } else if (t == u".") {
            lhs = ParseMemberExpression(std::move(lhs));
        } else {
            bool ended = false;
            lhs = ParseInfix(std::move(lhs), pcd, ended);
            if (ended) break;
        }
    }
    return lhs;
}

// infix := ("&" | "|" | "^" | "==" | "!=" | "<" | ">" | "<=" | ">=" | "+" | "-" | "*" | "/") expression
AstNodePtr Parser::ParseInfix(AstNodePtr lhs, Precedence pcd, bool& ended) {
    const std::u16string_view t = Current();
    const ValueType left = lhs->resultType;
    const auto badLhs = [&] { Fail("Bad LHS type for operator: " + U8(t)); };
    const bool isInt = left == ValueType::Int, isFloat = left == ValueType::Float;
    Precedence level = Precedence::None;
    Op op = Op::NOP;
    ValueType type = ValueType::Bool;
    bool negate = false;
    if (t == u"&" || t == u"|" || t == u"^") {
        level = t == u"&" ? Precedence::And : Precedence::Or;
        op = t == u"&" ? Op::B_AND : t == u"|" ? Op::B_OR : Op::B_XOR;
    } else if (t == u"==" || t == u"!=") {
        level = Precedence::Equality;
        negate = t == u"!=";
        if (left == ValueType::String) op = Op::S_EQ;
        else if (left == ValueType::Bool) op = Op::B_EQ;
        else if (isInt) op = Op::I_EQ;
        else if (isFloat) op = Op::F_EQ;
        else badLhs();
    } else if (t == u"<" || t == u">" || t == u"<=" || t == u">=") {
        level = Precedence::Comparison;
        if (!isInt && !isFloat) badLhs();
        const bool less = t == u"<" || t == u">=";
        op = less ? (isInt ? Op::I_LT : Op::F_LT) : (isInt ? Op::I_GT : Op::F_GT);
        negate = t == u"<=" || t == u">=";
    } else if (t == u"+" || t == u"-" || t == u"*" || t == u"/") {
        level = t == u"+" || t == u"-" ? Precedence::AddSub : Precedence::MulDiv;
        type = left;
        if (t == u"+" && left == ValueType::String) op = Op::S_ADD;
        else if (!isInt && !isFloat) badLhs();
        else if (t == u"+") op = isInt ? Op::I_ADD : Op::F_ADD;
        else if (t == u"-") op = isInt ? Op::I_SUB : Op::F_SUB;
        else if (t == u"*") op = isInt ? Op::I_MUL : Op::F_MUL;
        else op = isInt ? Op::I_DIV : Op::F_DIV;
    } else {
        Fail("Unexpected token: " + U8(t));
    }
    if (level <= pcd) {
        ended = true;
        return lhs;
    }
    ++tp;
    AstNodePtr rhs = ParseExpression(level);
    if ((op == Op::B_AND || op == Op::B_OR || op == Op::B_XOR) && left != ValueType::Bool) badLhs();
    if (rhs->resultType != left)
        Fail("Mismatched types to operator: " + Name(left) + " " + U8(t) + " " + Name(rhs->resultType));
    AstNodePtr node = AstNode::Binary(type, op, std::move(lhs), std::move(rhs));
    return negate ? AstNode::Unary(ValueType::Bool, Op::B_NOT, std::move(node)) : node;
}

// primary := "(" expression ")" | string | object | array | "true" | "false" | "null"
//          | "JsonParse" "(" expression ")" | "JsonStringify" "(" expression ")" | name
//          | number | "!" expression | "-" expression       (operands at level Prefix)
AstNodePtr Parser::ParsePrimary() {
    if (AtEnd() || (EndsExpression(Current()) && Current() != u"]"))
        Fail("Unexpected terminator (mismatched braces?)");
    const std::u16string_view t = Current();
    if (t == u"(") {
        ++tp;
        AstNodePtr inner = ParseExpression(Precedence::None);
        if (AtEnd() || Current() != u")") Fail("Mismatched brackets");
        ++tp;
        return inner;
    }
    if (t[0] == u'"') {
        ++tp;
        return AstNode::String(Str(std::u16string(t.substr(1, t.size() - 2))));
    }
    if (t == u"{") return ParseObjectExpression();
    if (t == u"[") return ParseArrayExpression();
    if (IsLetter(t[0])) {
        AstNodePtr node;
        if (TryParseIntrinsic(node)) return node;
        const Symbol* symbol = scope->Find(U8(t));
        if (!symbol) Fail("Reference error: " + U8(t) + " is not defined");
        ++tp;
        return AstNode::SymbolRef(symbol->type, symbol->text, symbol);
    }
    if (IsDigit(t[0])) {
        ++tp;
        return ParseNumber(t);
    }
    if (t == u"!") {
        ++tp;
        AstNodePtr operand = ParseExpression(Precedence::Prefix);
        if (operand->resultType != ValueType::Bool) Fail("'!' operator used on " + Name(operand->resultType));
        return AstNode::Unary(ValueType::Bool, Op::B_NOT, std::move(operand));
    }
    if (t == u"-") {
        ++tp;
        AstNodePtr operand = ParseExpression(Precedence::Prefix);
        const ValueType type = operand->resultType;
        if (type != ValueType::Int && type != ValueType::Float) Fail("'-' operator used on " + Name(type));
        return AstNode::Unary(type, type == ValueType::Int ? Op::I_NEG : Op::F_NEG, std::move(operand));
    }
    Fail("Unexpected token: " + U8(t));
}

AstNodePtr Parser::ParseNumber(std::u16string_view text) {
    const std::string digits = U8(text);
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    if (digits.find('.') != std::string::npos) {
        float value = 0.0f;
        const auto result = std::from_chars(begin, end, value);
        if (result.ec == std::errc::result_out_of_range) value = std::strtof(digits.c_str(), nullptr);
        else if (result.ec != std::errc() || result.ptr != end) Fail("Bad number literal: " + digits);
        return AstNode::Float(value);
    }
    std::int32_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end) Fail("Integer literal out of range: " + digits);
    return AstNode::Int(value);
}

// object := "{" [ key ":" expression { "," key ":" expression } ] "}"      key := string | name
AstNodePtr Parser::ParseObjectExpression() {
    ++tp;
    AstNodePtr node = AstNode::Simple(Op::O_NEW);
    node->resultType = ValueType::Object;
    if (!AtEnd() && Current() == u"}") {
        ++tp;
        return node;
    }
    for (;;) {
        if (AtEnd()) Fail("Expected property name.");
        const std::u16string_view key = Current();
        if (key[0] == u'"') node->sub.push_back(AstNode::String(Str(std::u16string(key.substr(1, key.size() - 2)))));
        else if (StartsWithLetter(key)) node->sub.push_back(AstNode::String(Str(std::u16string(key))));
        else Fail("Expected property name.");
        ++tp;
        Expect(u":");
        node->sub.push_back(ParseExpression(Precedence::None));
        if (!AtEnd() && Current() == u",") {
            ++tp;
            continue;
        }
        Expect(u"}");
        return node;
    }
}

// array := "[" [ expression { "," expression } ] "]"
AstNodePtr Parser::ParseArrayExpression() {
    ++tp;
    AstNodePtr node = AstNode::Simple(Op::A_NEW);
    node->resultType = ValueType::Array;
    if (!AtEnd() && Current() == u"]") {
        ++tp;
        return node;
    }
    for (;;) {
        node->sub.push_back(ParseExpression(Precedence::None));
        if (!AtEnd() && Current() == u",") {
            ++tp;
            continue;
        }
        Expect(u"]");
        return node;
    }
}

// call := name "(" [ expression { "," expression } [","] ] ")"
AstNodePtr Parser::ParseCallExpression(AstNodePtr lhs) {
    if (lhs->op != Op::AST_SYMBOL) Fail("Can only (currently) invoke function symbols.");
    ++tp;
    AstNodePtr node = AstNode::Simple(Op::CALL);
    const Symbol* symbol = lhs->Resolve(*scope);
    node->resultType = symbol && symbol->func ? symbol->func->resultType : ValueType::Void;
    node->sub.push_back(std::move(lhs));
    while (!AtEnd() && Current() != u")") {
        node->sub.push_back(ParseExpression(Precedence::None));
        if (AtEnd() || Current() != u",") break;
        ++tp;
    }
    Expect(u")");
    return node;
}

// element := expression "[" expression "]"          (the index at level Grouping)
AstNodePtr Parser::ParseElementExpression(AstNodePtr lhs) {
    ++tp;
    AstNodePtr index = ParseExpression(Precedence::Grouping);
    Expect(u"]");
    return AstNode::Binary(ValueType::Var, Op::AST_ELEMENT, std::move(lhs), std::move(index));
}

// member := expression "." name
AstNodePtr Parser::ParseMemberExpression(AstNodePtr lhs) {
    ++tp;
    if (AtEnd() || !StartsWithLetter(Current())) Fail("Expected an identifier");
    AstNodePtr name = AstNode::String(Str(std::u16string(Next())));
    return AstNode::Binary(ValueType::Var, Op::AST_MEMBER, std::move(lhs), std::move(name));
}

// intrinsic := "true" | "false" | "null" | "JsonParse" "(" expression ")" | "JsonStringify" "(" expression ")"
bool Parser::TryParseIntrinsic(AstNodePtr& node) {
    const std::u16string_view t = Current();
    if (t == u"true" || t == u"false") {
        node = AstNode::Bool(t == u"true");
    } else if (t == u"null") {
        node = AstNode::Null();
    } else if (t == u"JsonParse" || t == u"JsonStringify") {
        const bool parse = t == u"JsonParse";
        ++tp;
        Expect(u"(");
        AstNodePtr arg = ParseExpression(Precedence::None);
        Expect(u")");
        if (parse) {
            arg->ExpectResult(ValueType::String);
            node = AstNode::Unary(ValueType::Var, Op::S_PARSE_JSON, std::move(arg));
        } else {
            if (arg->resultType != ValueType::Var) arg = AstNode::Unary(ValueType::Var, Op::AST_AS, std::move(arg));
            node = AstNode::Unary(ValueType::String, Op::V_TO_JSON, std::move(arg));
        }
        return true;
    } else {
        return false;
    }
    ++tp;
    return true;
}

}  // namespace BriskoScript
