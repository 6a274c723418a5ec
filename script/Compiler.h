#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/AstNode.h"
#include "script/Function.h"
#include "script/Scope.h"

namespace BriskoScript {

/// The back end: one Compiler emits the bytecode of one function body from its folded tree, with
/// one-byte operands, type conversions where a store, call or element access needs them, forward
/// jumps patched in place, and de-duplicated constant pools and callees.
class Compiler {
public:
    static constexpr std::size_t kMaxTableEntries = 256;  ///< per constant pool, callee table and local type

    std::vector<std::uint8_t> op;        ///< the code emitted so far
    std::vector<std::int32_t> iConst;    ///< the int pool
    std::vector<float> fConst;           ///< the float pool
    std::vector<Str> sConst;             ///< the string pool
    std::vector<FunctionPtr> dConst;     ///< the callee table
    std::unordered_map<std::int32_t, int> iLookup;
    std::unordered_map<std::uint32_t, int> fLookup;  ///< by bit pattern, so 0.0 and -0.0 stay apart
    std::map<std::u16string, int> sLookup;
    std::map<std::string, int> dLookup;  ///< callees are told apart by name

    Compiler() = default;

    void AddOp(Op opCode);
    /// The opcode and the low byte of arg (no range check).
    void AddOpArg(Op opCode, int arg);
    /// The opcode and arg as two bytes, little-endian (LONG_IF, LONG_JUMP).
    void AddOpArg2(Op opCode, int arg);

    /// The value's index in its pool, appending it when new; more than 256 entries fails.
    int IntConst(std::int32_t value);
    int FloatConst(float value);
    int StringConst(const Str& value);
    /// The callee's index in the table, appending it when its name is new.
    int FunctionConst(const FunctionPtr& func);

    /// Emits the code of a node; scope resolves names.
    void EmitCode(const Scope& scope, AstNode& node);
    /// EmitCode, then the pop of the node's type (read after emitting) unless it is Void.
    void EmitCodePop(const Scope& scope, AstNode& node);
    /// Emits the conversion of the value of `source`, just emitted, to targetType.
    void EmitTypeConversion(const AstNode& source, ValueType targetType);
    /// Emits the container and key of an element access and checks their types.
    void EmitElement(const Scope& scope, AstNode& node);
    /// Stores the code, the non-empty pools and the callee table into func.
    void FillFunction(Function& func);

    /// Folds every function declared in scope (in declaration order), then the body.
    static void OptimizeFunction(Function& func, Scope& scope, AstNodePtr body);
    /// Compiles every function declared in scope, then the body, into func.
    static void CompileFunction(Function& func, Scope& scope, AstNodePtr body);
    /// The compiled module ("__module") of a source text; throws ScriptError on any failure.
    [[nodiscard]] static FunctionPtr FromSource(const std::u16string& src);
    [[nodiscard]] static FunctionPtr FromSource(std::string_view utf8Source);

private:
    /// Parses, folds and compiles the module statement by statement, so that only one statement's
    /// tree lives at a time.
    [[nodiscard]] static FunctionPtr CompileModule(std::u16string source);
    void EmitBody(const Scope& scope, AstNode& body, const Function& func, bool isModule);
    void EmitDefault(ValueType type);
    void EmitCall(const Scope& scope, AstNode& node);
    void EmitStore(const Scope& scope, AstNode& node);
    void EmitReturn(const Scope& scope, AstNode& node);
    void EmitIf(const Scope& scope, AstNode& node);
    void EmitFor(const Scope& scope, AstNode& node);

    // The declared function whose body is being compiled; null for the module.
    const Function* declared_ = nullptr;
};

}  // namespace BriskoScript
