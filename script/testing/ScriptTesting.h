#pragma once
// Helpers for the script language's tests: readable trees, listings and runs.
#include <functional>
#include <string>
#include <vector>

#include "script/AstNode.h"
#include "script/Compiler.h"
#include "script/Disassembler.h"
#include "script/ScriptError.h"
#include "script/VarConvert.h"

namespace BriskoScript::testing {

/// A tree as text: literals by value (1, 1.5f, true, "s", null), () for the empty statement,
/// names bare, everything else "(KIND child ...)" with _ for an absent child and the target type
/// after AST_AS ("(AST_AS:Float x)").
inline std::string TreeText(const AstNodePtr& node) {
    if (!node) return "_";
    const AstNode& n = *node;
    if (n.op == Op::NOP) {
        switch (n.resultType) {
            case ValueType::Bool: return n.b ? "true" : "false";
            case ValueType::Int: return std::to_string(n.i);
            case ValueType::Float: return FloatText(n.f) + "f";
            case ValueType::String: return "\"" + n.s.ToUtf8() + "\"";
            case ValueType::Var: return "null";
            default: return "()";
        }
    }
    if (n.op == Op::AST_SYMBOL) return n.s.ToUtf8();
    std::string text = "(" + OpName(n.op);
    if (n.op == Op::AST_AS) text += ":" + std::string(TypeName(n.resultType));
    for (const AstNodePtr& child : n.sub) text += " " + TreeText(child);
    return text + ")";
}

/// The message of the ScriptError that `f` throws, or "<no error>".
inline std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "<no error>";
}

/// The code of a compiled function, one instruction per entry ("I_U8 3").
inline std::vector<std::string> CodeOf(const Function& func) {
    return func.op ? Disassembler::Instructions(*func.op) : std::vector<std::string>{};
}

/// Compiles a source, binds `import void out(var);` (and `import int one();`, which returns 1)
/// and runs the module; returns the texts that out received, one per call.
inline std::vector<std::string> Outputs(const std::string& source) {
    std::vector<std::string> lines;
    const FunctionPtr module = Compiler::FromSource(source);
    std::function<void(Function&)> bind = [&](Function& f) {
        for (const FunctionPtr& callee : f.functions) {
            if (callee->name == "out" && !callee->op)
                callee->execute = [&](Function&, VM& vm) { lines.push_back(VarToStr(vm.locals->v[0]).ToUtf8()); };
            else if (callee->name == "one" && !callee->op)
                callee->execute = [](Function&, VM& vm) { vm.StackPush(1); };
            else
                bind(*callee);
        }
    };
    bind(*module);
    module->Eval();
    return lines;
}

}  // namespace BriskoScript::testing
