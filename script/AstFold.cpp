// Constant folding: every subtree whose value is known at compile time is computed by running
// the very instructions it compiles to on a scratch VM, so compile-time and run-time results agree.
#include "script/AstNode.h"
#include "script/Scope.h"
#include "script/ScriptError.h"
#include "script/VM.h"

namespace BriskoScript {
namespace {

// The program works on what the stack of vm already holds: callers push the operands first and
// find the result there afterwards.
void Run(VM& vm, std::vector<std::uint8_t> program) { vm.Execute(program, nullptr, nullptr); }

}  // namespace

void AstNode::Optimize(const Scope& scope) {
    VM vm;
    if (Eval(vm, scope, true)) PopFold(vm);
}

// Leaves the stack as it was: a constant child's value is taken off again, into the child when
// folding, thrown away otherwise.
void AstNode::FoldChild(AstNodePtr child, VM& vm, const Scope& scope, bool foldChildren) {
    if (!child || !child->Eval(vm, scope, foldChildren)) return;
    if (foldChildren) child->PopFold(vm);
    else vm.StackPop(child->resultType);
}

void AstNode::EvalChildren(VM& vm, const Scope& scope, bool foldChildren) {
    // By index: folding a child rewrites the child, never this list.
    for (std::size_t k = 0; k < sub.size(); ++k) FoldChild(sub[k], vm, scope, foldChildren);
}

bool AstNode::Eval(VM& vm, const Scope& scope, bool foldChildren) {
    switch (op) {
        case Op::IF: {
            const AstNodePtr condition = cond();
            // The condition is folded even when foldChildren is false, because an arm can be
            // chosen only from a literal. With 1 < 2 it becomes a Bool literal and the node turns
            // into its first child.
            FoldChild(condition, vm, scope, true);
            if (condition && condition->IsLiteral()) {
                if (condition->resultType != ValueType::Bool) throw ScriptError("can't branch on non boolean value");
                const AstNodePtr taken = condition->b ? lhs() : rhs();
                if (taken) Copy(*taken);
                else Clear();
                // The node is now the chosen arm, or the empty statement, and is evaluated as
                // that, so a constant arm makes the whole branch constant.
                return Eval(vm, scope, foldChildren);
            }
            FoldChild(lhs(), vm, scope, foldChildren);
            FoldChild(rhs(), vm, scope, foldChildren);
            return false;
        }
        case Op::NOP:
            switch (resultType) {
                case ValueType::Bool: vm.StackPush(b); break;
                case ValueType::Int: vm.StackPush(i); break;
                case ValueType::Float: vm.StackPush(f); break;
                case ValueType::String: vm.StackPush(s); break;
                case ValueType::Var: vm.StackPush(Var{}); break;
                default: break;
            }
            return true;
        case Op::CALL:
        case Op::O_NEW:
        case Op::A_NEW:
        case Op::AST_BLOCK:
        case Op::AST_FOR:
        case Op::AST_ELEMENT:
            EvalChildren(vm, scope, foldChildren);
            return false;
        case Op::AST_SYMBOL: {
            const Symbol* symbol = Resolve(scope);
            if (!symbol) return false;
            // The value comes from the constant's own tree; the caller's PopFold then turns this
            // name into a literal, going by this node's resultType.
            if (symbol->isConst && symbol->ast) return symbol->ast->Eval(vm, scope, foldChildren);
            if (symbol->func) resultType = symbol->func->resultType;
            return false;
        }
        case Op::AST_MEMBER: {
            const AstNodePtr container = lhs();
            const AstNodePtr name = rhs();
            FoldChild(container, vm, scope, foldChildren);
            if (!container) return false;
            const bool isLength = name && name->s == Str(u"length");
            if (container->resultType == ValueType::Object) {
                op = Op::AST_ELEMENT;
                resultType = ValueType::Var;
                return false;
            }
            if (container->resultType == ValueType::Array && isLength) {
                op = Op::A_LEN;
                resultType = ValueType::Int;
                // The name is dropped to leave one operand, since EmitCode would emit a second
                // child as an operand too.
                sub = {container};
                return false;
            }
            if (container->resultType == ValueType::String && isLength) {
                op = Op::S_LEN;
                resultType = ValueType::Int;
                sub = {container};
                // FoldChild took the container's value off the stack, so EvalOperator pushes it
                // again: "abc".length ends as the Int 3.
                return EvalOperator(vm, scope, foldChildren);
            }
            return false;
        }
        case Op::AST_AS: {
            const AstNodePtr operand = lhs();
            if (!operand || !operand->Eval(vm, scope, foldChildren)) return false;
            // Conversions go through Var, as in EmitTypeConversion: Int as Float runs Int to Var,
            // then Var to Float. A Var on either side saves one step, and RETURN fills the program
            // up to two bytes.
            std::vector<std::uint8_t> program;
            if (operand->resultType != ValueType::Var)
                program.push_back(static_cast<std::uint8_t>(71 + static_cast<int>(operand->resultType)));
            if (resultType != ValueType::Var)
                program.push_back(static_cast<std::uint8_t>(77 + static_cast<int>(resultType)));
            while (program.size() < 2) program.push_back(static_cast<std::uint8_t>(Op::RETURN));
            Run(vm, std::move(program));
            return true;
        }
        case Op::V_STORE: {
            if (foldChildren) {
                // The test below counts on this fold: o.x on an Object turns from a member into an
                // element, while the name of an Int constant turns into a literal and is refused.
                FoldChild(lhs(), vm, scope, true);
                FoldChild(rhs(), vm, scope, true);
            }
            const AstNodePtr target = lhs();
            if (!target || !target->IsReference()) throw ScriptError("Bad LHS type for assignment operation.");
            return false;
        }
        default:
            if (static_cast<int>(op) > static_cast<int>(Op::AST_SYMBOL)) return false;
            return EvalOperator(vm, scope, foldChildren);
    }
}

bool AstNode::EvalOperator(VM& vm, const Scope& scope, bool foldChildren) {
    const AstNodePtr first = lhs();
    const AstNodePtr second = rhs();
    if (!first) return false;
    if (first->Eval(vm, scope, foldChildren)) {
        const bool secondConstant = !second || second->Eval(vm, scope, foldChildren);
        // 2 * 3 leaves 6 on the stack here. RETURN is not run: return 2 + 3 keeps its node, and
        // folding only makes its child 5.
        if (secondConstant && op != Op::RETURN) {
            Run(vm, {static_cast<std::uint8_t>(op)});
            return true;
        }
        // In 2 * x the 2 is still on top of the stack, as the failed second Eval left nothing
        // above it, and must come off.
        if (foldChildren) first->PopFold(vm);
        else vm.StackPop(first->resultType);
        return false;
    }
    // x * (2 * 3) still gets its right side folded to 6.
    if (foldChildren) FoldChild(second, vm, scope, true);
    return false;
}

void AstNode::PopFold(VM& vm) {
    if (op == Op::NOP) {
        vm.StackPop(resultType);
        return;
    }
    switch (resultType) {
        case ValueType::Bool: b = vm.PopBool(); break;
        case ValueType::Int: i = vm.PopInt(); break;
        case ValueType::Float: f = vm.PopFloat(); break;
        case ValueType::String: s = vm.PopString(); break;
        // A Var, Object or Array has no literal field to go to, so the node keeps its kind and
        // children and is computed at run time.
        default: vm.StackPop(resultType); return;
    }
    op = Op::NOP;
    sub.clear();
}

}  // namespace BriskoScript
