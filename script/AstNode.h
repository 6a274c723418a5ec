#pragma once
#include <cstdint>
#include <vector>

#include "script/BumpMemory.h"
#include "script/Op.h"
#include "script/Str.h"
#include "script/ValueType.h"

namespace BriskoScript {

class AstNode;
class Scope;
struct Symbol;
class VM;
/// A node as trees hold it; its AstArena owns it.
using AstNodePtr = AstNode*;

/// A node of the typed syntax tree. `op` names the instruction the node compiles to, or one of
/// the tree-only kinds AST_SYMBOL .. AST_MEMBER. Folding rewrites nodes in place. Nodes are made
/// by an AstArena, and their child lists take their memory from it.
class AstNode {
public:
    explicit AstNode(BumpMemory& memory) : sub(BumpAllocator<AstNodePtr>(memory)) {}
    AstNode(const AstNode&) = delete;
    AstNode& operator=(const AstNode&) = delete;

    ValueType resultType = ValueType::Void;  ///< the node's static type
    Op op = Op::NOP;                         ///< the node kind
    bool b = false;                          ///< a Bool literal's value
    std::int32_t i = 0;                      ///< an Int literal's value
    float f = 0.0f;                          ///< a Float literal's value
    Str s;                                   ///< a String literal's value, or a symbol's name
    std::vector<AstNodePtr, BumpAllocator<AstNodePtr>> sub;  ///< the children (entries may be absent: null)
    const Symbol* symbol = nullptr;          ///< the symbol the parser resolved a name to, if any

    /// sub[0], sub[1], sub[2], or null when there is no such child.
    [[nodiscard]] AstNodePtr lhs() const { return Child(0); }
    [[nodiscard]] AstNodePtr rhs() const { return Child(1); }
    [[nodiscard]] AstNodePtr cond() const { return Child(2); }
    [[nodiscard]] AstNodePtr Child(std::size_t k) const { return k < sub.size() ? sub[k] : nullptr; }

    /// The symbol a name node stands for: the one the parser resolved, or the scope's by name.
    [[nodiscard]] const Symbol* Resolve(const Scope& scope) const;

    /// Takes over every field of the other node; the children are shared, not copied.
    void Copy(const AstNode& that);
    /// Type Void, kind NOP, no name, no children (the scalar value fields keep their contents).
    void Clear();
    /// True for AST_SYMBOL and AST_ELEMENT.
    [[nodiscard]] bool IsReference() const { return op == Op::AST_SYMBOL || op == Op::AST_ELEMENT; }
    /// True for a literal: kind NOP with a value type (the empty statement is not one).
    [[nodiscard]] bool IsLiteral() const { return op == Op::NOP && resultType != ValueType::Void; }
    /// Fails with "TypeError: expected {0}, not {1}" unless resultType is `expected`.
    void ExpectResult(ValueType expected) const;

    /// Folds this node and its subtree against `scope` on a fresh scratch VM.
    void Optimize(const Scope& scope);
    /// Evaluates the node if it can: true when it is constant and exactly one value of its type
    /// was pushed onto vm (nothing for Void); false leaves nothing of it on vm. With foldChildren
    /// every constant child is folded in place on the way.
    [[nodiscard]] bool Eval(VM& vm, const Scope& scope, bool foldChildren);
    /// Takes the value Eval pushed and stores it in the node (Object, Array, Var: discarded).
    void PopFold(VM& vm);
    /// Folds one statement of a body on the VM its statements share, as Optimize folds a body.
    static void FoldStatement(AstNodePtr statement, VM& vm, const Scope& scope) {
        FoldChild(statement, vm, scope, true);
    }

private:
    bool EvalOperator(VM& vm, const Scope& scope, bool foldChildren);
    void EvalChildren(VM& vm, const Scope& scope, bool foldChildren);
    static void FoldChild(AstNodePtr child, VM& vm, const Scope& scope, bool foldChildren);
};

}  // namespace BriskoScript
