/*
 * Builds syntax-tree nodes and destroys them together. Each maker takes a blank node from New,
 * which also records it in nodes_, and fills in only the fields its kind needs. Reset walks that
 * list, so pointers to nodes must not be used after it.
 */
#include "script/AstArena.h"

namespace BriskoScript {

AstArena::AstArena() = default;

AstArena::~AstArena() { Reset(); }

void AstArena::Reset() {
    // Placement new made the nodes, so their destructors are called by hand, and before Release,
    // since the nodes live in that memory.
    for (AstNode* node : nodes_) node->~AstNode();
    nodes_.clear();
    memory_.Release();
}

AstNodePtr AstArena::Bool(bool value) {
    AstNodePtr node = New();
    // The kind stays NOP for literals; resultType tells which value field counts.
    node->resultType = ValueType::Bool;
    node->b = value;
    return node;
}

AstNodePtr AstArena::Int(std::int32_t value) {
    AstNodePtr node = New();
    node->resultType = ValueType::Int;
    node->i = value;
    return node;
}

AstNodePtr AstArena::Float(float value) {
    AstNodePtr node = New();
    node->resultType = ValueType::Float;
    node->f = value;
    return node;
}

AstNodePtr AstArena::String(Str value) {
    AstNodePtr node = New();
    node->resultType = ValueType::String;
    node->s = std::move(value);
    return node;
}

AstNodePtr AstArena::Null() {
    AstNodePtr node = New();
    node->resultType = ValueType::Var;
    return node;
}

AstNodePtr AstArena::Simple(Op op) {
    AstNodePtr node = New();
    node->op = op;
    return node;
}

AstNodePtr AstArena::Unary(ValueType resultType, Op op, AstNodePtr arg) {
    AstNodePtr node = New();
    node->resultType = resultType;
    node->op = op;
    node->sub.assign({arg});
    return node;
}

AstNodePtr AstArena::Binary(ValueType resultType, Op op, AstNodePtr lhs, AstNodePtr rhs) {
    AstNodePtr node = New();
    node->resultType = resultType;
    node->op = op;
    node->sub.assign({lhs, rhs});
    return node;
}

AstNodePtr AstArena::Ternary(ValueType resultType, Op op, AstNodePtr cond, AstNodePtr lhs, AstNodePtr rhs) {
    AstNodePtr node = New();
    node->resultType = resultType;
    node->op = op;
    // The condition goes last, so lhs and rhs keep the positions 0 and 1 they have in Binary.
    node->sub.assign({lhs, rhs, cond});
    return node;
}

AstNodePtr AstArena::SymbolRef(ValueType resultType, Str name, const Symbol* symbol) {
    AstNodePtr node = New();
    node->resultType = resultType;
    node->op = Op::AST_SYMBOL;
    node->s = std::move(name);
    // The symbol is only pointed to; Reset does not delete it.
    node->symbol = symbol;
    return node;
}

}  // namespace BriskoScript
