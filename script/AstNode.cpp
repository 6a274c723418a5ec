/*
 * Resolves names and rewrites or checks nodes in place, so folding can replace a node while its
 * parent's pointer to it stays valid.
 */
#include "script/AstNode.h"

#include "script/Scope.h"
#include "script/ScriptError.h"

namespace BriskoScript {

const Symbol* AstNode::Resolve(const Scope& scope) const { return symbol ? symbol : scope.Find(s.Units()); }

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
    // Void makes IsLiteral false; with a value type the cleared node would pass for a literal.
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
