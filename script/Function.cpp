/*
 * Runs bytecode on a VM through its cached decoded form; Eval then pops the result that the run
 * left.
 */
#include "script/Function.h"

#include "script/ScriptError.h"

namespace BriskoScript {

void Function::RunOn(VM& vm) {
    if (!op) throw ScriptError("Failed to invoke BriskoScrip function: " + name);
    // Must outlive Run, because the decoded code may be held here instead of in the cache.
    std::unique_ptr<DecodedCode> scratch;
    vm.Run(decoded_.For(*op, scratch), *op, consts ? &*consts : nullptr, &functions);
}

void Function::Eval() {
    VM vm(localCounts);
    RunOn(vm);
    vm.StackPop(resultType);
}

}  // namespace BriskoScript
