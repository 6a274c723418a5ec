#include "script/AstNode.h"

#include "script/Scope.h"
#include "script/ScriptError.h"

namespace BriskoScript {

AstNodePtr AstNode::Bool(bool value) {
    auto node = std::make_shared<AstNode>();
    node->resultType = ValueType::Bool;
    node->b = value;
    return node;
}

AstNodePtr AstNode::Int(std::int32_t value) {
    auto node = std::make_shared<AstNode>();
    node->resultType = ValueType::Int;
    node->i = value;
    return node;
}

AstNodePtr AstNode::Float(float value) {
    auto node = std::make_shared<AstNode>();
    node->resultType = ValueType::Float;
    node->f = value;
    return node;
}

AstNodePtr AstNode::String(Str value) {
    auto node = std::make_shared<AstNode>();
    node->resultType = ValueType::String;
    node->s = std::move(value);
    return node;
}

AstNodePtr AstNode::Null() {
    auto node = std::make_shared<AstNode>();
    node->resultType = ValueType::Var;
    return node;
}

AstNodePtr AstNode::Simple(Op op) {
    auto node = std::make_shared<AstNode>();
    node->op = op;
    return node;
}

AstNodePtr AstNode::Unary(ValueType resultType, Op op, AstNodePtr arg) {
    auto node = std::make_shared<AstNode>();
    node->resultType = resultType;
    node->op = op;
    node->sub = {std::move(arg)};
    return node;
}

AstNodePtr AstNode::Binary(ValueType resultType, Op op, AstNodePtr lhs, AstNodePtr rhs) {
    auto node = std::make_shared<AstNode>();
    node->resultType = resultType;
    node->op = op;
    node->sub = {std::move(lhs), std::move(rhs)};
    return node;
}

AstNodePtr AstNode::Ternary(ValueType resultType, Op op, AstNodePtr cond, AstNodePtr lhs, AstNodePtr rhs) {
    auto node = std::make_shared<AstNode>();
    node->resultType = resultType;
    node->op = op;
    node->sub = {std::move(lhs), std::move(rhs), std::move(cond)};
    return node;
}

AstNodePtr AstNode::SymbolRef(ValueType resultType, Str name, const Symbol* symbol) {
    auto node = std::make_shared<AstNode>();
    node->resultType = resultType;
    node->op = Op::AST_SYMBOL;
    node->s = std::move(name);
    node->symbol = symbol;
    return node;
}

const Symbol* AstNode::Resolve(const Scope& scope) const { return symbol ? symbol : scope.Find(s.ToUtf8()); }

void AstNode::Copy(const AstNode& that) {
    if (&that == this) return;
    resultType = that.resultType;
    op = that.op;
    b = that.b;
    i = that.i;
    f = that.f;
    s = that.s;
    sub = that.sub;
    symbol = that.symbol;
}

void AstNode::Clear() {
    resultType = ValueType::Void;
    op = Op::NOP;
    s = Str();
    sub.clear();
    symbol = nullptr;
}

void AstNode::ExpectResult(ValueType expected) const {
    if (resultType != expected)
        throw ScriptError("TypeError: expected " + std::string(TypeName(expected)) + ", not " +
                          std::string(TypeName(resultType)));
}

}  // namespace BriskoScript
