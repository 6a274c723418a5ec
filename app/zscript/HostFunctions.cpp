/*
 * Walks the callee tables from the module down, then gives each function without an op the host
 * operation whose name, result type and argument types all equal its own. The print operation
 * holds a reference to the output stream, so that stream must outlive every later run of the
 * module.
 */
#include "HostFunctions.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "script/VM.h"

using namespace BriskoScript;

namespace {

struct HostFunction {
    std::string name;
    ValueType resultType;
    std::vector<ValueType> arguments;
    Function::HostOperation operation;
};

// Every function reachable from the module through callee tables, each once.
void Collect(Function& func, std::set<Function*>& seen, std::vector<Function*>& out) {
    // Marked before the descent, so a function that reaches itself through its callees ends the
    // walk instead of recursing forever.
    if (!seen.insert(&func).second) return;
    out.push_back(&func);
    for (const FunctionPtr& callee : func.functions) Collect(*callee, seen, out);
}

}  // namespace

int BindHostFunctions(Function& module, std::ostream& out) {
    const std::vector<HostFunction> host = {
        {"print", ValueType::Void, {ValueType::Var},
         [&out](Function&, VM& vm) { out << VarToStr(vm.locals->v[0]).ToUtf8() << '\n'; }},
        {"sqrt", ValueType::Float, {ValueType::Float},
         [](Function&, VM& vm) { vm.StackPush(std::sqrt(vm.locals->f[0])); }},
    };
    std::set<Function*> seen;
    std::vector<Function*> functions;
    Collect(module, seen, functions);
    int bound = 0;
    for (Function* func : functions) {
        if (func->op) continue;
        for (const HostFunction& h : host) {
            if (func->name == h.name && func->resultType == h.resultType && func->arguments == h.arguments) {
                func->execute = h.operation;
                ++bound;
            }
        }
    }
    return bound;
}
