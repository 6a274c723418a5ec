#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "script/ValueSet.h"
#include "script/ValueType.h"
#include "script/Var.h"
#include "script/VarConvert.h"

namespace BriskoScript {

struct DecodedCode;
struct Function;

/// The interpreter: seven typed operand stacks of 32 slots, the locals of the running call and an
/// opcode budget of 2001 fetches per Execute. One VM serves one evaluation on one thread; every
/// failure throws ScriptError and the machine is abandoned.
class VM {
    // The stacks' arrays, taken from the spares that finished machines on this thread left (so a
    // machine allocates nothing for them) and given back when it ends; `stack` names them.
    std::unique_ptr<ValueSet> stacks_;

public:
    static constexpr int kStackSlots = 32;     ///< slots per typed stack
    static constexpr int kFetchBudget = 2001;  ///< opcode fetches allowed per Execute
    static constexpr int kMaxCallDepth = 200;  ///< nested Calls allowed (host bytecode may recurse)
    static constexpr std::size_t kMaxArrayLength = 1u << 20;   ///< no instruction grows an array to this
    static constexpr std::size_t kMaxStringLength = 1u << 24;  ///< S_ADD never makes a string this long

    /// Empties the stacks (indices -1) and, when localCounts is given, creates the locals.
    explicit VM(const std::optional<TypeCounts>& localCounts = std::nullopt);
    /// Frees object/array cycles that the run's stores made and nothing outside refers to.
    ~VM();
    VM(const VM&) = delete;
    VM& operator=(const VM&) = delete;

    ValueSet& stack;                   ///< the seven typed stacks, 32 slots each
    std::unique_ptr<ValueSet> locals;  ///< the running call's locals, or none
    std::int32_t spb = -1, spi = -1, spf = -1, sps = -1, spo = -1, spa = -1, spv = -1;  ///< top indices

    /// Runs bytecode from position 0 on these stacks and the current locals until it ends or a
    /// RETURN runs. consts and funcs may be null (absent tables).
    void Execute(const std::vector<std::uint8_t>& op, const ValueSet* consts, const std::vector<std::shared_ptr<Function>>* funcs);
    /// Runs one function as a call: binds its arguments from the stacks into fresh locals, runs the
    /// host operation or the bytecode, and gives the caller its locals back.
    void Call(Function& func);

    /// Pushes onto the stack of the value's type; more than 32 values fails.
    void StackPush(bool value);
    void StackPush(std::int32_t value);
    void StackPush(float value);
    void StackPush(Str value);
    void StackPush(Object value);
    void StackPush(Array value);
    void StackPush(Var value);

    /// Pop and return the top of a stack; an empty stack fails. The last four clear the slot.
    [[nodiscard]] bool PopBool();
    [[nodiscard]] std::int32_t PopInt();
    [[nodiscard]] float PopFloat();
    [[nodiscard]] Str PopString();
    [[nodiscard]] Object PopObject();
    [[nodiscard]] Array PopArray();
    [[nodiscard]] Var PopVar();

    /// Pops and discards the top of the type's stack; Void or any other type: nothing.
    void StackPop(ValueType type);

    /// For Bool, Int, Float and String pops the top and converts it to T (bool, arithmetic types,
    /// Str, std::u16string or std::string) by the var conversions; other types give T{} and pop nothing.
    template <class T>
    T StackPopAs(ValueType type);

    /// The value type of a host type; Void for types the language has no stack for.
    template <class T>
    static constexpr ValueType TypeOf();

    /// Records that a container now holds a reference to another container, so that the cycle
    /// collector looks at it when the VM ends (the interpreter does this on every such store).
    void NoteContainerStore(const Object& target);
    void NoteContainerStore(const Array& target);

private:
    friend struct Function;
    /// Execute on code decoded beforehand (`op` is the code it was decoded from).
    void Run(const DecodedCode& decoded, const std::vector<std::uint8_t>& op, const ValueSet* consts,
             const std::vector<std::shared_ptr<Function>>* funcs);
    /// Fresh locals for a call, reusing the arrays of finished calls' locals on this thread.
    std::unique_ptr<ValueSet> TakeLocals(const TypeCounts& counts);

    std::vector<WeakShared<ObjectData>> storedObjects_;
    std::vector<WeakShared<ArrayData>> storedArrays_;
    int depth_ = 0;
};

template <class T>
constexpr ValueType VM::TypeOf() {
    if constexpr (std::is_same_v<T, bool>) return ValueType::Bool;
    else if constexpr (std::is_same_v<T, std::int32_t>) return ValueType::Int;
    else if constexpr (std::is_same_v<T, float>) return ValueType::Float;
    else if constexpr (std::is_same_v<T, Str>) return ValueType::String;
    else if constexpr (std::is_same_v<T, Object>) return ValueType::Object;
    else if constexpr (std::is_same_v<T, Array>) return ValueType::Array;
    else if constexpr (std::is_same_v<T, Var>) return ValueType::Var;
    else return ValueType::Void;
}

template <class T>
T VM::StackPopAs(ValueType type) {
    Var value;
    switch (type) {
        case ValueType::Bool: value = PopBool(); break;
        case ValueType::Int: value = PopInt(); break;
        case ValueType::Float: value = PopFloat(); break;
        case ValueType::String: value = PopString(); break;
        default: return T{};
    }
    if constexpr (std::is_same_v<T, bool>) return VarToBool(value);
    else if constexpr (std::is_integral_v<T>) return static_cast<T>(VarToInt(value));
    else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(VarToFloat(value));
    else if constexpr (std::is_same_v<T, Str>) return VarToStr(value);
    else if constexpr (std::is_same_v<T, std::u16string>) return VarToStr(value).Units();
    else if constexpr (std::is_same_v<T, std::string>) return VarToStr(value).ToUtf8();
    else return T{};
}

}  // namespace BriskoScript
