#pragma once
#include <cstdint>
#include <new>
#include <vector>

#include "script/AstNode.h"
#include "script/BumpMemory.h"

namespace BriskoScript {

/// Owns syntax-tree nodes: they and their child lists are carved from one memory block after
/// another and all let go of at once, so building a tree costs no allocation per node and no
/// reference counts. A node lives until the arena is reset or destroyed.
class AstArena {
public:
    AstArena();
    ~AstArena();
    AstArena(const AstArena&) = delete;
    AstArena& operator=(const AstArena&) = delete;

    /// A node of kind NOP and type Void with no children.
    AstNodePtr New() {
        AstNode* node = new (memory_.Allocate(sizeof(AstNode), alignof(AstNode))) AstNode(memory_);
        nodes_.push_back(node);
        return node;
    }
    /// Destroys every node; the first block is kept for the next ones.
    void Reset();

    /// Literal makers: a NOP node of that type and value.
    AstNodePtr Bool(bool value);
    AstNodePtr Int(std::int32_t value);
    AstNodePtr Float(float value);
    AstNodePtr String(Str value);
    /// The null literal (NOP of type Var).
    AstNodePtr Null();
    /// A node of that kind, type Void, no children.
    AstNodePtr Simple(Op op);
    AstNodePtr Unary(ValueType resultType, Op op, AstNodePtr arg);
    AstNodePtr Binary(ValueType resultType, Op op, AstNodePtr lhs, AstNodePtr rhs);
    /// Stores its children in the order [lhs, rhs, cond].
    AstNodePtr Ternary(ValueType resultType, Op op, AstNodePtr cond, AstNodePtr lhs, AstNodePtr rhs);
    AstNodePtr SymbolRef(ValueType resultType, Str name, const Symbol* symbol = nullptr);

private:
    // Its first block holds a typical statement's tree, so a statement arena that is reset
    // after each statement never asks the heap for more.
    BumpMemory memory_;
    std::vector<AstNode*> nodes_;  // every node made since the last reset, to destroy them
};

}  // namespace BriskoScript
