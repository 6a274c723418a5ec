#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/DecodedCode.h"
#include "script/ValueSet.h"
#include "script/ValueType.h"

namespace BriskoScript {

class VM;
struct Function;
using FunctionPtr = std::shared_ptr<Function>;

/// A compiled script function, the compiled module ("__module") or a host function.
struct Function {
    /// A host operation: its parameters are in vm.locals; it pushes its result (unless the result
    /// type is Void) and leaves the stacks otherwise as it found them.
    using HostOperation = std::function<void(Function& func, VM& vm)>;

    std::string name;                        ///< the declared name (UTF-8)
    ValueType resultType = ValueType::Void;  ///< the declared result type
    std::vector<ValueType> arguments;        ///< one per parameter, in declaration order
    HostOperation execute;                   ///< set by the host for imports; never by the compiler
    std::vector<FunctionPtr> functions;      ///< the callee table a CALL operand indexes
    std::optional<ValueSet> consts;          ///< the pools i, f and s, or none
    std::optional<std::vector<std::uint8_t>> op;  ///< the bytecode; none for host functions
    std::optional<TypeCounts> localCounts;   ///< local slots per type, or none

    /// Runs the bytecode on a fresh VM with fresh locals and discards the result. Parameters read
    /// as fresh locals. Throws ScriptError on a failed run or when there is no bytecode.
    void Eval();
    /// The same, then returns the result converted to T (VM::StackPopAs); Void, Object, Array and
    /// Var results give T's default.
    template <class T>
    T Eval();

private:
    friend class VM;
    void RunOn(VM& vm);

    DecodedCodeCache decoded_;  // the bytecode as the interpreter runs it
};

}  // namespace BriskoScript

// Eval<T> needs the whole VM; VM.h itself only forward-declares Function.
#include "script/VM.h"

namespace BriskoScript {
template <class T>
T Function::Eval() {
    VM vm(localCounts);
    RunOn(vm);
    return vm.StackPopAs<T>(resultType);
}
}  // namespace BriskoScript
