/*
 * Runs the byte code of script functions on a machine with seven typed stacks and an optional set
 * of locals. Execute decodes code for one run and hands it to Run; Call first moves the arguments
 * from the stacks into new locals, then enters Run or the function's own execute. Run jumps from
 * one decoded step to the next, and a fused step that cannot do all its instructions starts over
 * with the first of them alone. While Run is active the bool, int and float tops live in
 * Registers, so they must be synced before a Call and loaded after it. Containers that receive
 * objects or arrays are noted, and the destructor passes them to CollectCycles once stacks and
 * locals are given up.
 */
#include "script/VM.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>

#include "script/CycleCollector.h"
#include "script/DecodedCode.h"
#include "script/Function.h"
#include "script/Json.h"
#include "script/Op.h"
#include "script/ScriptError.h"
#include "script/TextCase.h"

namespace BriskoScript {
namespace {

// One capacity for each of the seven stacks, in the order bool, int, float, string, object, array,
// var. GiveBackStacks compares sizes with the same constant, and the sp checks are written against
// it.
constexpr TypeCounts kStackSizes = {VM::kStackSlots, VM::kStackSlots, VM::kStackSlots, VM::kStackSlots,
                                    VM::kStackSlots, VM::kStackSlots, VM::kStackSlots};

// Kept out of line so that building the message adds no code to the push paths. The 32 is written
// into the text, so it has to change along with kStackSlots.
[[noreturn]] [[gnu::noinline]] void Overflow(ValueType type) {
    throw ScriptError("Stack overflow: more than 32 " + std::string(TypeName(type)) + " values");
}
// An sp is the index of the top value and is -1 for an empty stack, which is why the pops test sp
// < 0 before they come here.
[[noreturn]] [[gnu::noinline]] void Underflow(ValueType type) {
    throw ScriptError("Stack underflow: no " + std::string(TypeName(type)) + " value to pop");
}
[[noreturn]] void Fail(const std::string& message) { throw ScriptError(message); }

// The shared push behind the VM::StackPush overloads; Registers::Put repeats its check for the
// three stacks it caches.
template <class T>
void Push(std::vector<T>& stack, std::int32_t& sp, T value, ValueType type) {
    // sp is the top's index, so kStackSlots - 1 means full. The test comes before the increment,
    // so a failed push leaves sp and the slots as they were.
    if (sp >= VM::kStackSlots - 1) [[unlikely]] Overflow(type);
    stack[static_cast<std::size_t>(++sp)] = std::move(value);
}

// Var copies and moves without the variant's visitation tables (a call through a table for each
// destroy, copy and move) where they can: the alternatives before Str (null, bool and the numbers)
// have nothing to destroy, so a var holding one is overwritten by constructing over it.
constexpr std::size_t kFirstReference = 6;  // Str, Object and Array follow the scalars
// The raw overwriting below is right only while each alternative with a destructor sits at index 6
// or later. Reordering Var stops the build here instead of leaking references at run time.
static_assert(std::is_same_v<std::variant_alternative_t<kFirstReference, Var>, Str>);

// A valueless variant has index variant_npos, the largest size_t, so it counts as not scalar and
// takes the ordinary assignment path.
[[gnu::always_inline]] inline bool HoldsScalar(const Var& v) { return v.index() < kFirstReference; }

// to = null.
[[gnu::always_inline]] inline void ClearVar(Var& to) {
    // Constructing over a scalar is enough because there is nothing to destroy. A string, object
    // or array goes through emplace, which releases it first.
    if (HoldsScalar(to)) std::construct_at(&to);
    else to.emplace<std::monostate>();
}

// to = from.
[[gnu::always_inline]] inline void CopyVar(Var& to, const Var& from) {
    // The old value may own something, so the variant's own assignment has to release it.
    // Constructing over it would lose that reference.
    if (!HoldsScalar(to)) [[unlikely]] {
        to = from;
        return;
    }
    // The index is a template argument, so get_if and the constructor are resolved at compile time
    // and the one run-time choice is the switch below.
    const auto copy = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        std::construct_at(&to, std::in_place_index<K>, *std::get_if<K>(&from));
    };
    // Each alternative needs its own case: one added to Var without a case would still copy
    // correctly through default, but by the slower assignment.
    switch (from.index()) {
        case 0: std::construct_at(&to); break;
        case 1: copy(std::integral_constant<std::size_t, 1>{}); break;
        case 2: copy(std::integral_constant<std::size_t, 2>{}); break;
        case 3: copy(std::integral_constant<std::size_t, 3>{}); break;
        case 4: copy(std::integral_constant<std::size_t, 4>{}); break;
        case 5: copy(std::integral_constant<std::size_t, 5>{}); break;
        case 6: copy(std::integral_constant<std::size_t, 6>{}); break;
        case 7: copy(std::integral_constant<std::size_t, 7>{}); break;
        case 8: copy(std::integral_constant<std::size_t, 8>{}); break;
        default: to = from; break;  // valueless
    }
}

// to = from, leaving from null.
[[gnu::always_inline]] inline void MoveVar(Var& to, Var& from) {
    // Two scalars need no destructor on either side, so the move is a copy followed by a null
    // written over the source.
    if (HoldsScalar(to) && HoldsScalar(from)) {
        CopyVar(to, from);
        std::construct_at(&from);
        return;
    }
    to = std::move(from);
    // Moving from a variant leaves it on its old alternative, for example an emptied Str. The
    // explicit null keeps the rule that var slots above the top are null, which PushScalarVar and
    // GiveBackStacks build on.
    from.emplace<std::monostate>();
}

// Pushes a null var.
void PushNull(std::vector<Var>& stack, std::int32_t& sp) {
    if (sp >= VM::kStackSlots - 1) [[unlikely]] Overflow(ValueType::Var);
    ClearVar(stack[static_cast<std::size_t>(++sp)]);
}

// Pushes a copy of a var read in place (an element, a field), or null when there is none, without
// a temporary var in between.
void PushCopy(std::vector<Var>& stack, std::int32_t& sp, const Var* value) {
    if (sp >= VM::kStackSlots - 1) [[unlikely]] Overflow(ValueType::Var);
    // The stack vector does not grow here, so value may point into the same stack: V_DUP passes
    // the current top, which lies just below the slot being written.
    Var& slot = stack[static_cast<std::size_t>(++sp)];
    if (value) CopyVar(slot, *value);
    else ClearVar(slot);
}

// Pushes a bool, int or float as a var. The slot above the top holds null, and a null has nothing
// to destroy, so its storage is reused directly instead of through the variant's destroy step (a
// call through a table on every var the interpreter writes).
template <class T>
[[gnu::always_inline]] inline void PushScalarVar(std::vector<Var>& stack, std::int32_t& sp, T value) {
    if (sp >= VM::kStackSlots - 1) [[unlikely]] Overflow(ValueType::Var);
    Var& slot = stack[static_cast<std::size_t>(++sp)];
    // The index is tested rather than assumed: should the slot hold anything but null, ordinary
    // assignment releases it properly.
    if (slot.index() == 0) std::construct_at(&slot, value);
    else slot = value;
}

// Moves the top var into `target` and leaves null in its slot: one move instead of a pop into a
// temporary, a move out of it and its destruction.
[[gnu::always_inline]] inline void PopVarInto(std::vector<Var>& stack, std::int32_t& sp, Var& target) {
    if (sp < 0) [[unlikely]] Underflow(ValueType::Var);
    // The post-decrement takes the slot of the old top and lowers spv in one go. MoveVar leaves
    // null behind, so the slot is ready for the next push.
    MoveVar(target, stack[static_cast<std::size_t>(sp--)]);
}

// V_TO_I without a call for the common case, a var that holds an int.
[[gnu::always_inline]] inline std::int32_t IntOf(const Var* value) {
    // Alternative 2 is the int. A null pointer stands for an absent element or field and is
    // converted as a null var would be, so the fused reads agree with A_GET or O_GET followed by
    // V_TO_I.
    if (value && value->index() == 2) return *std::get_if<std::int32_t>(value);
    return value ? VarToInt(*value) : VarToInt(Var{});
}

// Bool, int and float slots keep their old contents; references are cleared.
template <class T>
T Pop(std::vector<T>& stack, std::int32_t& sp, ValueType type) {
    // Popping an empty stack throws before sp moves, so no slot below index 0 is read.
    if (sp < 0) [[unlikely]] Underflow(type);
    T& slot = stack[static_cast<std::size_t>(sp--)];
    if constexpr (std::is_arithmetic_v<T>) {
        return slot;
    } else {
        // A moved-from string, object or array is already null; a var keeps its alternative.
        if constexpr (std::is_same_v<T, Var>) {
            // The var is moved through MoveVar instead of a plain std::move so that the slot ends
            // up null and not as a moved-from string, object or array.
            Var value;
            MoveVar(value, slot);
            return value;
        } else {
            return std::move(slot);
        }
    }
}

// Both the constant pools and the locals report through here; what names the table, as in "Local
// index 7 out of range".
[[noreturn]] [[gnu::noinline]] void FailIndex(const char* what, std::size_t index) {
    Fail(std::string(what) + " index " + std::to_string(index) + " out of range");
}

// Checked access for instructions that run alone, whose operand byte may exceed the table. Fused
// steps skip this check because Run compares the sizes once, before its first step.
template <class Table>
[[gnu::always_inline]] inline auto& Slot(Table& table, std::size_t index, const char* what) {
    if (index >= table.size()) [[unlikely]] FailIndex(what, index);
    return table[index];
}

// A machine or function without local counts has no ValueSet at all, so a load or store there must
// fail instead of following a null pointer.
[[gnu::always_inline]] inline ValueSet& Locals(const std::unique_ptr<ValueSet>& locals) {
    if (!locals) [[unlikely]] Fail("Local slot index out of range (no locals)");
    return *locals;
}

// Tells which stores can close a reference cycle: only a non-null object or array can lead back to
// its holder. Callers have to ask before they move the value away, since a moved-from var no
// longer shows what it held.
bool IsContainer(const Var& v) {
    return (std::holds_alternative<Object>(v) && std::get<Object>(v)) ||
           (std::holds_alternative<Array>(v) && std::get<Array>(v));
}

// The three Need helpers return a reference reached through their argument, so a check can sit
// inside an expression. With a temporary, as in A_LEN or S_TOLOWER, that reference is good only
// until the end of the full expression.
const Object& NeedObject(const Object& o, const char* op) {
    if (!o) Fail(std::string(op) + " on a null object");
    return o;
}
const Array& NeedArray(const Array& a, const char* op) {
    if (!a) Fail(std::string(op) + " on a null array");
    return a;
}
const std::u16string& NeedString(const Str& s, const char* op) {
    if (s.IsNull()) Fail(std::string(op) + " on a null string");
    return s.Units();
}

// Used by A_PUSH_V and A_INSERT_AT, which work out the new length and compare it with
// kMaxArrayLength before touching the array.
[[noreturn]] void FailLength(const char* op, std::size_t length) {
    Fail(std::string(op) + " would make an array of " + std::to_string(length) + " elements");
}

// Start and count of A_SLICE and A_REMOVE_AT must lie inside the array.
void CheckRange(const ArrayData& a, std::int32_t start, std::int32_t count, const char* op) {
    // The signs are tested first, then both values are widened before adding, so a large start
    // plus a large count cannot overflow an int. A start equal to the length with count 0 passes,
    // as an empty range at the end.
    if (start < 0 || count < 0 || static_cast<std::size_t>(start) + static_cast<std::size_t>(count) > a.items.size())
        Fail(std::string(op) + ": start " + std::to_string(start) + " and count " + std::to_string(count) +
             " reach outside an array of " + std::to_string(a.items.size()));
}

// Out-of-range input is trimmed and never fails: a null string, a start at or past the end, or a
// count of 0 or less gives an empty string. A negative start counts from the end: for "hello",
// start -3 and count 2 give from = -3 + 5 = 2 and n = min(2, 3) = 2, so "ll".
Str Substring(const Str& s, std::int32_t start, std::int32_t count) {
    const auto length = static_cast<std::int64_t>(s.Length());
    if (s.IsNull() || start >= length || count <= 0) return Str(u"");
    std::int64_t from = start;
    // A start further back than the beginning is clamped to 0 and the count is not shortened for
    // it: "hello" with start -10 and count 3 gives "hel".
    if (from < 0) from = std::max<std::int64_t>(0, from + length);
    const std::int64_t n = std::min<std::int64_t>(count, length - from);
    return Str(s.Units().substr(static_cast<std::size_t>(from), static_cast<std::size_t>(n)));
}

}  // namespace

namespace {

// The stacks and locals of finished machines on this thread, emptied, for the next machines: a
// fresh machine for every evaluation would otherwise allocate its seven stacks and its locals.
struct SpareSets {
    // The limit holds for stacks and locals separately; a set given back beyond 16 is freed by its
    // unique_ptr.
    static constexpr std::size_t kKept = 16;
    std::vector<std::unique_ptr<ValueSet>> stacks;
    std::vector<std::unique_ptr<ValueSet>> locals;
};
// One list per thread, so no lock is needed. A machine returns its sets to the list of the thread
// that destroys it.
thread_local SpareSets spare;

// A spare set must look just like a fresh one, with numbers at zero and references null.
// GiveBackStacks does that work on return, so nothing is reset here.
std::unique_ptr<ValueSet> TakeStacks() {
    if (spare.stacks.empty()) return std::make_unique<ValueSet>(kStackSizes);
    std::unique_ptr<ValueSet> stacks = std::move(spare.stacks.back());
    spare.stacks.pop_back();
    return stacks;
}

// Lets go of the references the stacks hold and zeroes the rest, as fresh stacks are. Pops clear
// the reference slots they leave, so only the slots up to each top (s, o, a, v) can hold one.
void GiveBackStacks(std::unique_ptr<ValueSet> stacks, const std::array<std::int32_t, 4>& tops) {
    constexpr auto kSlots = static_cast<std::size_t>(VM::kStackSlots);
    // The host can reach the stacks, and a set with a changed size would break the fixed bounds
    // the next machine relies on, so only sets of the full size are kept.
    const auto whole = [](const auto& stack) { return stack.size() == kSlots; };
    if (!whole(stacks->b) || !whole(stacks->i) || !whole(stacks->f) || !whole(stacks->s) || !whole(stacks->o) ||
        !whole(stacks->a) || !whole(stacks->v) || spare.stacks.size() >= SpareSets::kKept)
        return;  // the host resized one, or enough are kept: freed
    // Numeric pops leave their values in the slots, so these three are wiped over their whole
    // length and their tops are not needed.
    std::fill_n(stacks->b.data(), kSlots, 0);
    std::fill_n(stacks->i.data(), kSlots, 0);
    std::fill_n(stacks->f.data(), kSlots, 0.0f);
    const auto below = [](auto& stack, std::int32_t top) {
        // Slots 0 to top are reset, so a top of 2 clears three slots and -1 clears none. The
        // second bound keeps k inside the vector whatever top is passed in.
        for (std::int32_t k = 0; k <= top && k < VM::kStackSlots; ++k) stack[static_cast<std::size_t>(k)] = {};
    };
    below(stacks->s, tops[0]);
    below(stacks->o, tops[1]);
    below(stacks->a, tops[2]);
    below(stacks->v, tops[3]);
    spare.stacks.push_back(std::move(stacks));
}

// The bool, int and float arrays keep the finished call's values, so a set from the spare list is
// not ready for use until TakeLocals has refilled them.
void GiveBackLocals(std::unique_ptr<ValueSet> set) {
    // Keep the arrays for the next call but let go of what they refer to.
    set->s.clear();
    set->o.clear();
    set->a.clear();
    set->v.clear();
    // When the list is full the set goes out of scope here and is freed, its reference arrays
    // already emptied.
    if (spare.locals.size() < SpareSets::kKept) spare.locals.push_back(std::move(set));
}

}  // namespace

// stack is a reference into *stacks_, so stacks_ has to be initialised first, which in C++ means
// declared first in the class. Without localCounts the locals stay null and any local access fails
// in Locals.
VM::VM(const std::optional<TypeCounts>& localCounts) : stacks_(TakeStacks()), stack(*stacks_) {
    if (localCounts) locals = TakeLocals(*localCounts);
}

// The order matters: a container still held by a stack slot or a local would look alive from
// outside, and the collector could not tell that only its own cycle keeps it.
VM::~VM() {
    // What the stacks and locals hold counts as outside references; drop them first.
    GiveBackStacks(std::move(stacks_), {sps, spo, spa, spv});
    if (locals) GiveBackLocals(std::move(locals));
    // The lists are filled by NoteContainerStore alone, so a machine that put no container into
    // another skips the collection.
    if (!storedObjects_.empty() || !storedArrays_.empty()) CollectCycles(storedObjects_, storedArrays_);
}

// Every noted store appends, with no search for an earlier entry, so a container filled in a loop
// can stand in the list many times.
void VM::NoteContainerStore(const Object& target) { storedObjects_.push_back(target); }
void VM::NoteContainerStore(const Array& target) { storedArrays_.push_back(target); }

// The type argument is spelled out because 1 and 0 are ints, which would conflict with the stack's
// std::uint8_t when T is deduced.
void VM::StackPush(bool value) { Push<std::uint8_t>(stack.b, spb, value ? 1 : 0, ValueType::Bool); }
void VM::StackPush(std::int32_t value) { Push(stack.i, spi, value, ValueType::Int); }
void VM::StackPush(float value) { Push(stack.f, spf, value, ValueType::Float); }
void VM::StackPush(Str value) { Push(stack.s, sps, std::move(value), ValueType::String); }
void VM::StackPush(Object value) { Push(stack.o, spo, std::move(value), ValueType::Object); }
void VM::StackPush(Array value) { Push(stack.a, spa, std::move(value), ValueType::Array); }
void VM::StackPush(Var value) { Push(stack.v, spv, std::move(value), ValueType::Var); }

// These pops work on the tops kept in the VM. For bool, int and float that copy is out of date
// while Run is active, except between Registers::Sync and Load.
bool VM::PopBool() { return Pop(stack.b, spb, ValueType::Bool) != 0; }
std::int32_t VM::PopInt() { return Pop(stack.i, spi, ValueType::Int); }
float VM::PopFloat() { return Pop(stack.f, spf, ValueType::Float); }
Str VM::PopString() { return Pop(stack.s, sps, ValueType::String); }
Object VM::PopObject() { return Pop(stack.o, spo, ValueType::Object); }
Array VM::PopArray() { return Pop(stack.a, spa, ValueType::Array); }
Var VM::PopVar() { return Pop(stack.v, spv, ValueType::Var); }

// Discards the top. Pop leaves the old number in a bool, int or float slot, so those are zeroed at
// sp + 1, the slot just left; the reference pops have already cleared theirs.
void VM::StackPop(ValueType type) {
    switch (type) {
        case ValueType::Bool: (void)PopBool(); stack.b[static_cast<std::size_t>(spb + 1)] = 0; break;
        case ValueType::Int: (void)PopInt(); stack.i[static_cast<std::size_t>(spi + 1)] = 0; break;
        case ValueType::Float: (void)PopFloat(); stack.f[static_cast<std::size_t>(spf + 1)] = 0; break;
        case ValueType::String: (void)PopString(); break;
        case ValueType::Object: (void)PopObject(); break;
        case ValueType::Array: (void)PopArray(); break;
        case ValueType::Var: (void)PopVar(); break;
        default: break;
    }
}

// Arguments travel from the caller's stacks into the callee's locals, while results simply stay on
// the shared stacks. The caller's locals wait in callerLocals and return only on a normal exit: a
// throw leaves depth_ and locals as the callee had them, which fits the rule that a failure
// abandons the machine.
void VM::Call(Function& func) {
    // Each script call also nests a Run on the native stack, so the depth limit keeps runaway
    // recursion from exhausting that stack and turns it into a ScriptError.
    if (depth_ >= kMaxCallDepth) Fail("Call depth above " + std::to_string(kMaxCallDepth) + " calling " + func.name);
    std::unique_ptr<ValueSet> callerLocals = std::move(locals);
    locals = func.localCounts ? TakeLocals(*func.localCounts) : nullptr;

    // The k-th parameter of a type is local slot k of that type; pop last parameter first.
    TypeCounts next{};
    // Counts the parameters of each type and rejects void or out-of-range types before anything is
    // popped, so the table index and the switch below see only real types.
    for (ValueType t : func.arguments) {
        if (t <= ValueType::Void || t >= ValueType::Count) Fail("Bad parameter type in function " + func.name);
        ++next[static_cast<std::size_t>(TypeSlot(t))];
    }
    // A function with parameters needs locals to receive them; without localCounts it fails here
    // rather than on a null pointer in the loop.
    ValueSet* l = func.arguments.empty() ? nullptr : &Locals(locals);
    // The last argument lies on top, so the walk goes backwards and the counts run down to slot 0.
    // For (int, float, int) the counts are int 2 and float 1: the last int goes to int slot 1, the
    // float to float slot 0, the first int to int slot 0.
    for (auto it = func.arguments.rbegin(); it != func.arguments.rend(); ++it) {
        const auto slot = static_cast<std::size_t>(--next[static_cast<std::size_t>(TypeSlot(*it))]);
        switch (*it) {
            case ValueType::Bool: Slot(l->b, slot, "Local") = PopBool() ? 1 : 0; break;
            case ValueType::Int: Slot(l->i, slot, "Local") = PopInt(); break;
            case ValueType::Float: Slot(l->f, slot, "Local") = PopFloat(); break;
            case ValueType::String: Slot(l->s, slot, "Local") = PopString(); break;
            case ValueType::Object: Slot(l->o, slot, "Local") = PopObject(); break;
            case ValueType::Array: Slot(l->a, slot, "Local") = PopArray(); break;
            default: Slot(l->v, slot, "Local") = PopVar(); break;
        }
    }

    ++depth_;
    // A function with its own execute runs that and its byte code is not looked at. It gets this
    // machine, with its arguments already in locals.
    if (func.execute) {
        func.execute(func, *this);
    } else if (!func.op) {
        Fail("Failed to invoke BriskoScrip function: " + func.name);
    } else {
        // scratch is declared outside the Run expression so that whatever For puts in it lives
        // until the run is over.
        std::unique_ptr<DecodedCode> scratch;
        Run(func.decoded_.For(*func.op, scratch), *func.op, func.consts ? &*func.consts : nullptr, &func.functions);
    }
    --depth_;
    // The callee's set goes back to the spare list before the caller's is restored, so the next
    // call can reuse its arrays.
    if (locals) GiveBackLocals(std::move(locals));
    locals = std::move(callerLocals);
}

// Returns a set sized by counts with every slot at zero or null, as a new one would be. A negative
// count is taken as 0.
std::unique_ptr<ValueSet> VM::TakeLocals(const TypeCounts& counts) {
    if (spare.locals.empty()) return std::make_unique<ValueSet>(counts);
    std::unique_ptr<ValueSet> set = std::move(spare.locals.back());
    spare.locals.pop_back();
    // The reference arrays come back empty, so growing them makes fresh slots; the others hold the
    // last call's values and are refilled.
    const auto size = [&](int t) { return static_cast<std::size_t>(std::max(counts[static_cast<std::size_t>(t)], 0)); };
    // When the size already fits, as on repeated calls of one function, the values are overwritten
    // in place; assign handles a change of size.
    const auto refill = [](auto& slots, std::size_t n) {
        if (slots.size() == n) std::fill(slots.begin(), slots.end(), 0);
        else slots.assign(n, 0);
    };
    // The array is empty at this point, so resize creates each slot anew and no reference from an
    // earlier call can show through.
    const auto grow = [](auto& slots, std::size_t n) {
        if (n > 0) slots.resize(n);
    };
    refill(set->b, size(0));
    refill(set->i, size(1));
    refill(set->f, size(2));
    grow(set->s, size(3));
    grow(set->o, size(4));
    grow(set->a, size(5));
    grow(set->v, size(6));
    return set;
}

namespace {

// The bool, int and float stacks' tops and slots as Execute's own variables while it runs, so they
// stay in registers rather than being reloaded from the VM after every store into a stack. Synced
// back to the VM around every call and at every exit; a failure abandons the machine, so throws
// need no sync. The reference stacks (string, object, array, var) stay the VM's own.
struct Registers {
    // b, i and f point straight into the stack vectors, and Load renews the tops but not these
    // pointers. The stacks must therefore keep their storage for as long as a Run is active.
    VM& vm;
    std::uint8_t* b;
    std::int32_t* i;
    float* f;
    std::int32_t spb, spi, spf;

    explicit Registers(VM& machine)
        : vm(machine), b(machine.stack.b.data()), i(machine.stack.i.data()), f(machine.stack.f.data()) {
        Load();
    }
    // Load and Sync form a pair: after Sync the VM's copies count, after Load these do. A Call
    // between them pops arguments and may push a result, so running on without Load would use old
    // tops.
    void Load() { spb = vm.spb, spi = vm.spi, spf = vm.spf; }
    void Sync() const { vm.spb = spb, vm.spi = spi, vm.spf = spf; }

    template <class T>
    [[gnu::always_inline]] static void Put(T* stack, std::int32_t& sp, T value, ValueType type) {
        // The same bound as the vector-based Push, so a script sees the same overflow whether the
        // host or the interpreter pushes.
        if (sp >= VM::kStackSlots - 1) [[unlikely]] Overflow(type);
        stack[++sp] = value;
    }
    template <class T>
    [[gnu::always_inline]] static T Take(T* stack, std::int32_t& sp, ValueType type) {
        if (sp < 0) [[unlikely]] Underflow(type);
        return stack[sp--];
    }

    [[gnu::always_inline]] void StackPush(bool x) { Put<std::uint8_t>(b, spb, x ? 1 : 0, ValueType::Bool); }
    [[gnu::always_inline]] void StackPush(std::int32_t x) { Put(i, spi, x, ValueType::Int); }
    [[gnu::always_inline]] void StackPush(float x) { Put(f, spf, x, ValueType::Float); }
    // The reference types go to the VM's own stacks and tops, so they need neither Load nor Sync.
    void StackPush(Str x) { vm.StackPush(std::move(x)); }
    void StackPush(Object x) { vm.StackPush(std::move(x)); }
    void StackPush(Array x) { vm.StackPush(std::move(x)); }
    void StackPush(Var x) { vm.StackPush(std::move(x)); }
    [[gnu::always_inline]] bool PopBool() { return Take(b, spb, ValueType::Bool) != 0; }
    [[gnu::always_inline]] std::int32_t PopInt() { return Take(i, spi, ValueType::Int); }
    [[gnu::always_inline]] float PopFloat() { return Take(f, spf, ValueType::Float); }
    Str PopString() { return vm.PopString(); }
    Object PopObject() { return vm.PopObject(); }
    Array PopArray() { return vm.PopArray(); }
    Var PopVar() { return vm.PopVar(); }
    // As VM::StackPop: popped bool, int and float slots are zeroed.
    [[gnu::always_inline]] void StackPop(ValueType type) {
        switch (type) {
            case ValueType::Bool: (void)PopBool(); b[spb + 1] = 0; break;
            case ValueType::Int: (void)PopInt(); i[spi + 1] = 0; break;
            case ValueType::Float: (void)PopFloat(); f[spf + 1] = 0; break;
            default: vm.StackPop(type); break;
        }
    }
};

// The fused handlers are inlined into the interpreter's loop only when optimising: unoptimised,
// every inlined copy keeps its own stack slots, and the loop's frame grew too large for the
// nesting of calls the machine allows.
#if defined(__OPTIMIZE__)
#define ZS_FUSED_INLINE [[gnu::always_inline]] inline
#else
#define ZS_FUSED_INLINE inline
#endif

// An opcode as a case label of the interpreter's switch, which also holds the fused handlers.
constexpr unsigned C(Op op) { return static_cast<unsigned>(op); }

// What fused steps read besides the stacks: the int and float locals and the float pool.
struct Operands {
    // Raw pointers without bounds, meant for fused steps. Run allows those only after it has
    // compared the needed sizes with the real ones; otherwise these pointers are set but not
    // followed.
    std::int32_t* li;
    float* lf;
    Object* lo;
    Array* la;
    Var* lv;
    Str* ls;
    const float* pf;
    const Str* ps;

    // A machine without locals gives null pointers. The code may still fuse if its steps need no
    // local slots, since a need of 0 is met by an empty set.
    void Point(ValueSet* locals) {
        li = locals ? locals->i.data() : nullptr;
        lf = locals ? locals->f.data() : nullptr;
        lo = locals ? locals->o.data() : nullptr;
        la = locals ? locals->a.data() : nullptr;
        lv = locals ? locals->v.data() : nullptr;
        ls = locals ? locals->s.data() : nullptr;
    }
};

using Family = DecodedCode::Family;
using BinOp = DecodedCode::BinOp;
using Src = DecodedCode::Src;
using Dst = DecodedCode::Dst;

// The operator is picked at compile time, so each instance is a single operation. Ints are
// computed as unsigned because signed overflow is undefined in C++: 2147483647 + 1 wraps to
// -2147483648, just as I_ADD gives.
template <Family F, BinOp O>
ZS_FUSED_INLINE auto Arithmetic(auto a, auto b) {
    if constexpr (F == Family::Int) {
        const auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
        if constexpr (O == BinOp::Add) return static_cast<std::int32_t>(ua + ub);
        else if constexpr (O == BinOp::Sub) return static_cast<std::int32_t>(ua - ub);
        else if constexpr (O == BinOp::Mul) return static_cast<std::int32_t>(ua * ub);
        else {
            if (b == 0) Fail("Integer division by zero");
            // The one quotient that does not fit: -2147483648 / -1 would be 2147483648. Both
            // failures carry the same messages as I_DIV.
            if (b == -1 && a == std::numeric_limits<std::int32_t>::min()) Fail("Integer division overflow");
            return static_cast<std::int32_t>(a / b);
        }
    } else {
        if constexpr (O == BinOp::Add) return a + b;
        else if constexpr (O == BinOp::Sub) return a - b;
        else if constexpr (O == BinOp::Mul) return a * b;
        else return a / b;
    }
}

// One fused operator step: its operands, the operator, and the push, store or branch of the
// result. False, with nothing done, when one of its instructions would fail on the stacks' room:
// the caller then runs them one at a time.
template <Family F, BinOp O, Src S, Dst D>
ZS_FUSED_INLINE bool RunBinary(Registers& r, const Operands& x, const DecodedCode::Instr& in,
                                             std::size_t& ip, std::size_t p) {
    // Comparisons yield a bool and take Push or Branch; the other operators yield a number and
    // take Push, Store or StoreJump.
    constexpr bool compare = O == BinOp::Lt || O == BinOp::Gt || O == BinOp::Eq;
    // The remaining combinations are instantiated only so that the handler table stays a full
    // grid. Answering false sends such a step to alone without compiling a meaningless body.
    if constexpr ((compare && (D == Dst::Store || D == Dst::StoreJump)) || (!compare && D == Dst::Branch) ||
                  (S == Src::SS && D == Dst::Push) || O == BinOp::Count || S == Src::Count || D == Dst::Count) {
        return false;  // never decoded
    } else {
        constexpr bool isInt = F == Family::Int;
        auto* stack = [&] { if constexpr (isInt) return r.i; else return r.f; }();
        std::int32_t& sp = isInt ? r.spi : r.spf;
        auto* local = [&] { if constexpr (isInt) return x.li; else return x.lf; }();
        const auto constant = [&] { if constexpr (isInt) return in.constant; else return x.pf[in.constant]; };
        // pushes counts the operands the separate instructions would put on the stack, and onStack
        // those that must be there already. SL, for example, pushes its local onto one waiting
        // value: 1 and 1.
        constexpr int pushes = S == Src::LL || S == Src::LK || S == Src::KL ? 2 : S == Src::SS ? 0 : 1;
        constexpr int onStack = S == Src::SS ? 2 : pushes == 1 ? 1 : 0;
        // The fused step uses less stack than its parts, but it must fail exactly where they
        // would. With two pushes the top may be at most kStackSlots - 3, so that the second lands
        // in the last slot. All tests come before the first change, so a false result leaves
        // nothing to undo.
        if (sp > VM::kStackSlots - 1 - pushes || sp < onStack - 1) return false;
        // The separate comparison would push a bool even when an IF pops it at once, so room for
        // it is required in the Branch form too.
        if (compare && r.spb >= VM::kStackSlots - 1) return false;
        std::remove_reference_t<decltype(*stack)> a, b;
        // The right operand is on top, so b is read from sp and a from the slot below it. For 7 -
        // 3 the stack holds 7, then 3.
        if constexpr (S == Src::SS) b = stack[sp], a = stack[sp - 1], sp -= 2;
        else if constexpr (S == Src::SL) a = stack[sp--], b = local[in.b];
        else if constexpr (S == Src::SK) a = stack[sp--], b = constant();
        else if constexpr (S == Src::LL) a = local[in.a], b = local[in.b];
        else if constexpr (S == Src::LK) a = local[in.a], b = constant();
        else a = constant(), b = local[in.b];
        if constexpr (compare) {
            const bool c = O == BinOp::Lt ? a < b : O == BinOp::Gt ? a > b : a == b;
            if constexpr (D == Dst::Push) {
                r.b[++r.spb] = c ? 1 : 0;
                ip = p + in.length;
            } else {
                // jumpWhen is the outcome that takes the jump; the other outcome goes on behind
                // the last instruction this step covers.
                ip = c == in.jumpWhen ? static_cast<std::size_t>(in.target) : p + in.length;
            }
        } else {
            const auto value = Arithmetic<F, O>(a, b);
            if constexpr (D == Dst::Push) stack[++sp] = value;
            else local[in.store] = value;
            // StoreJump also covers the jump after the store, so it continues at target. Push and
            // Store continue at p + length.
            ip = D == Dst::StoreJump ? static_cast<std::size_t>(in.target) : p + in.length;
        }
        return true;
    }
}

// (a op1 b) op2 c into the stack or a local (DecodedCode::kIntPair, kFloatPair); false, with
// nothing done, when the stack has no room for its pushes.
template <Family F, BinOp O1, BinOp O2>
ZS_FUSED_INLINE bool RunPair(Registers& r, const Operands& x, const DecodedCode::Instr& in, std::size_t& ip,
                             std::size_t p) {
    constexpr bool isInt = F == Family::Int;
    auto* stack = [&] { if constexpr (isInt) return r.i; else return r.f; }();
    std::int32_t& sp = isInt ? r.spi : r.spf;
    // Computing one after the other never holds more than two operands at once, so two free slots
    // are enough for either nesting; the result takes a slot the operands have left.
    if (sp > VM::kStackSlots - 3 || (!in.jumpWhen && sp > VM::kStackSlots - 2)) return false;
    auto* local = [&] { if constexpr (isInt) return x.li; else return x.lf; }();
    const std::int32_t bits = in.constant;
    // Flag bits 0x100, 0x200 and 0x400 mark a, b and c as constants, and the low byte is c's slot.
    // An int constant is the slot number itself, a float one an index into the pool. With bits
    // 0x405 and Mul then Add, int locals 3 and 4 give 3 * 4 + 5 = 17.
    const auto operand = [&](int slot, bool constant) {
        if constexpr (isInt) return constant ? slot : local[slot];
        else return constant ? x.pf[slot] : local[slot];
    };
    const auto first = Arithmetic<F, O1>(operand(in.a, bits & 0x100), operand(in.b, bits & 0x200));
    const auto value = Arithmetic<F, O2>(first, operand(bits & 0xFF, bits & 0x400));
    // This step has no branch, so jumpWhen is free to choose between a local, when true, and the
    // stack.
    if (in.jumpWhen) local[in.store] = value;
    else stack[++sp] = value;
    ip = p + in.length;
    return true;
}

// The interpreter dispatches by label address ("threaded" code): every handler ends by fetching the
// next step and jumping to its handler itself, so each handler's jump is predicted on its own.
#define ZS_OP(NAME) op_##NAME
// op_ labels belong to single instructions and h_ labels to decoder-made steps, so a step may
// share a name with an opcode without a clash.
#define ZS_HANDLER(NAME) h_##NAME
// Fetch and run the next step; a step that does not fit in the budget goes through `fetch`.
#define ZS_NEXT                                                 \
    do {                                                        \
        p = ip;                                                 \
        in = &steps[p];                                            \
        if (count + in->fetches > limit) [[unlikely]] goto fetch; \
        h = in->handler;                                        \
        count += in->fetches;                                   \
        ip = p + 1;                                             \
        goto* handlers[h];                                      \
    } while (false)

// Pastes a label such as bin_Int_Add_LL_Store and its template instance together. On false nothing
// has changed yet, so jumping to alone can still run the first instruction as if the fused step
// had not been tried.
#define ZS_BINARY_CASE(F, O, S, D)                                                             \
    bin_##F##_##O##_##S##_##D:                                                                 \
        if (!RunBinary<Family::F, BinOp::O, Src::S, Dst::D>(r, fused, *in, ip, p)) goto alone; \
        ZS_NEXT;
#define ZS_BINARY_SRC(F, O, D) \
    ZS_BINARY_CASE(F, O, SS, D) ZS_BINARY_CASE(F, O, SL, D) ZS_BINARY_CASE(F, O, SK, D) \
    ZS_BINARY_CASE(F, O, LL, D) ZS_BINARY_CASE(F, O, LK, D) ZS_BINARY_CASE(F, O, KL, D)
#define ZS_BINARY_DST(F, O) \
    ZS_BINARY_SRC(F, O, Push) ZS_BINARY_SRC(F, O, Store) ZS_BINARY_SRC(F, O, StoreJump) ZS_BINARY_SRC(F, O, Branch)
// Produces the same grid of labels that ZS_BIN_ADDRESS_OP lists. An operator, operand form or
// destination added to one side has to be added to the other.
#define ZS_BINARY_CASES(F) \
    ZS_BINARY_DST(F, Add) ZS_BINARY_DST(F, Sub) ZS_BINARY_DST(F, Mul) ZS_BINARY_DST(F, Div) \
    ZS_BINARY_DST(F, Lt) ZS_BINARY_DST(F, Gt) ZS_BINARY_DST(F, Eq)

// The pair counterpart: one label for every two operators of a family, with the operand kinds and
// the destination decided at run time from the step's fields.
#define ZS_PAIR_CASE(F, O1, O2)                                                             \
    pair_##F##_##O1##_##O2:                                                                 \
        if (!RunPair<Family::F, BinOp::O1, BinOp::O2>(r, fused, *in, ip, p)) goto alone;    \
        ZS_NEXT;
#define ZS_PAIR_OP2(F, O1) ZS_PAIR_CASE(F, O1, Add) ZS_PAIR_CASE(F, O1, Sub) ZS_PAIR_CASE(F, O1, Mul) ZS_PAIR_CASE(F, O1, Div)
#define ZS_PAIR_CASES(F) ZS_PAIR_OP2(F, Add) ZS_PAIR_OP2(F, Sub) ZS_PAIR_OP2(F, Mul) ZS_PAIR_OP2(F, Div)
#define ZS_PAIR_ADDRESS_OP2(F, O1) &&pair_##F##_##O1##_Add, &&pair_##F##_##O1##_Sub, &&pair_##F##_##O1##_Mul, &&pair_##F##_##O1##_Div,
#define ZS_PAIR_ADDRESSES(F) \
    ZS_PAIR_ADDRESS_OP2(F, Add) ZS_PAIR_ADDRESS_OP2(F, Sub) ZS_PAIR_ADDRESS_OP2(F, Mul) ZS_PAIR_ADDRESS_OP2(F, Div)

// The handlers' addresses in handler order (DecodedCode::BinHandler numbers the operator steps
// family, operator, operands, destination, the destination varying fastest).
#define ZS_OPCODES(X) X(NOP) X(B_NOT) X(B_AND) X(B_OR) X(B_XOR) X(I_MUL) X(I_DIV) X(I_ADD) X(I_SUB) X(I_NEG) \
    X(F_MUL) X(F_DIV) X(F_ADD) X(F_SUB) X(F_NEG) X(S_ADD) X(B_EQ) X(I_EQ) X(I_LT) X(I_GT) X(F_EQ) X(F_LT) \
    X(F_GT) X(S_EQ) X(S_LEN) X(S_SUB) X(S_TOLOWER) X(S_TOUPPER) X(S_STARTSWITH) X(S_ENDSWITH) X(B_TRUE) \
    X(B_FALSE) X(V_NULL) X(I_U8) X(I_CONST) X(F_CONST) X(S_CONST) X(CALL) X(RETURN) X(IF) X(ELSE) X(CONTINUE) \
    X(LONG_IF) X(LONG_JUMP) X(B_LOAD) X(I_LOAD) X(F_LOAD) X(S_LOAD) X(O_LOAD) X(A_LOAD) X(V_LOAD) X(B_STORE) \
    X(I_STORE) X(F_STORE) X(S_STORE) X(O_STORE) X(A_STORE) X(V_STORE) X(B_POP) X(I_POP) X(F_POP) X(S_POP) \
    X(O_POP) X(A_POP) X(V_POP) X(B_DUP) X(I_DUP) X(F_DUP) X(S_DUP) X(O_DUP) X(A_DUP) X(V_DUP) X(B_TO_V) \
    X(I_TO_V) X(F_TO_V) X(S_TO_V) X(O_TO_V) X(A_TO_V) X(V_TO_B) X(V_TO_I) X(V_TO_F) X(V_TO_S) X(V_TO_O) \
    X(V_TO_A) X(O_NEW) X(O_GET) X(O_SET) X(O_HAS) X(O_DEL) X(O_KEYS) X(A_NEW) X(A_LEN) X(A_GET) X(A_SET) \
    X(A_PUSH_V) X(A_POP_V) X(A_SLICE) X(A_REMOVE_AT) X(A_INSERT_AT) X(V_TO_JSON) X(S_PARSE_JSON)
// Handler numbers below 256 are the opcodes themselves, which LONG_IF relies on when it compares h
// with an Op. The names in ZS_OPCODES therefore have to stand in the order of their Op values.
#define ZS_OP_ADDRESS(NAME) &&op_##NAME,
#define ZS_NOP4 &&op_NOP, &&op_NOP, &&op_NOP, &&op_NOP,
#define ZS_NOP20 ZS_NOP4 ZS_NOP4 ZS_NOP4 ZS_NOP4 ZS_NOP4
// Adds 7 * 20 + 3 * 4 + 3 = 155 entries behind the 101 named opcodes, so that all 256 byte values
// have an address. A new opcode must take one entry away here.
#define ZS_UNUSED_OPCODES ZS_NOP20 ZS_NOP20 ZS_NOP20 ZS_NOP20 ZS_NOP20 ZS_NOP20 ZS_NOP20 ZS_NOP4 ZS_NOP4 ZS_NOP4 &&op_NOP, &&op_NOP, &&op_NOP,
#define ZS_BIN_ADDRESS(F, O, S) \
    &&bin_##F##_##O##_##S##_Push, &&bin_##F##_##O##_##S##_Store, &&bin_##F##_##O##_##S##_StoreJump, &&bin_##F##_##O##_##S##_Branch,
// The operand forms are listed in the order SS, SL, SK, LL, LK, KL. Within a family a step's
// offset is (operator * 6 + form) * 4 + destination: Sub, LL, Store is (1 * 6 + 3) * 4 + 1 = 37.
#define ZS_BIN_ADDRESS_SRC(F, O) \
    ZS_BIN_ADDRESS(F, O, SS) ZS_BIN_ADDRESS(F, O, SL) ZS_BIN_ADDRESS(F, O, SK) \
    ZS_BIN_ADDRESS(F, O, LL) ZS_BIN_ADDRESS(F, O, LK) ZS_BIN_ADDRESS(F, O, KL)
#define ZS_BIN_ADDRESS_OP(F) \
    ZS_BIN_ADDRESS_SRC(F, Add) ZS_BIN_ADDRESS_SRC(F, Sub) ZS_BIN_ADDRESS_SRC(F, Mul) ZS_BIN_ADDRESS_SRC(F, Div) \
    ZS_BIN_ADDRESS_SRC(F, Lt) ZS_BIN_ADDRESS_SRC(F, Gt) ZS_BIN_ADDRESS_SRC(F, Eq)
// Label addresses can be taken only inside the function that holds the labels, so the table is a
// macro expanded in Run. The static_assert notices a missing or extra entry, but not two that are
// swapped: the order has to be kept by hand.
#define ZS_HANDLER_TABLE(name)                                                                                \
    static const void* const name[] = {                                                                       \
        ZS_OPCODES(ZS_OP_ADDRESS) ZS_UNUSED_OPCODES &&h_kTruncated, &&h_kEnd,                                  \
        ZS_BIN_ADDRESS_OP(Int) ZS_BIN_ADDRESS_OP(Float)                                                       \
        &&h_kArrayGet, &&h_kArrayGetInt, &&h_kArrayGetOffset, &&h_kArrayGetOffsetInt, &&h_kObjectGet,        \
        &&h_kObjectGetInt, &&h_kStackArrayGetInt, &&h_kPushArrayIndex, &&h_kPushObjectKey, &&h_kSetIntField, &&h_kPushInts, &&h_kIntLoopStep, \
        &&h_kIntNestedStore, &&h_kSetIntElement, &&h_kIntElementStore, &&h_kUpdateIntField, \
        &&h_kArrayGetStore, &&h_kSetElementFromLocal, &&h_kCopyElement, &&h_kIntNestedBranch, &&h_kAppendString, \
        ZS_PAIR_ADDRESSES(Int) ZS_PAIR_ADDRESSES(Float)}; \
    static_assert(std::size(name) == DecodedCode::kHandlerCount)

}  // namespace

// For code that comes without a Function: it is decoded anew on every call, whereas Call asks the
// function's decoded_ for its form.
void VM::Execute(const std::vector<std::uint8_t>& op, const ValueSet* consts,
                 const std::vector<std::shared_ptr<Function>>* funcs) {
    const DecodedCode decoded(op, true);
    Run(decoded, op, consts, funcs);
}

// The interpreter itself, ending at RETURN, at the end of the code or by a throw. It runs on the
// machine's current stacks and locals, and a CALL step enters it again through VM::Call.
void VM::Run(const DecodedCode& decoded, const std::vector<std::uint8_t>& op, const ValueSet* consts,
             const std::vector<std::shared_ptr<Function>>* funcs) {
    // An empty pool stands in for missing constants, so a constant instruction then fails as an
    // index out of range.
    static const ValueSet noConsts;
    const ValueSet& pool = consts ? *consts : noConsts;
    const std::size_t end = op.size();
    // ip is a byte position in op, and steps is indexed by the same positions. A jump may land on
    // any byte up to end, so the decoded form needs an entry for each of them and one for end
    // itself.
    std::size_t ip = 0;
    // Counted per Run: a callee starts at 0 and does not use up its caller's budget.
    int count = 0;

    const std::uint8_t* code8 = op.data();
    // A single instruction's operands are read unchecked: the decoder marked the ones whose
    // operands are missing.
    const auto arg = [&]() __attribute__((always_inline)) { return static_cast<std::size_t>(code8[ip++]); };
    // A target past the code is pulled back to end, where the run finishes normally; one before
    // the code fails. The operand byte must have been read by then, because ip is replaced.
    const auto jump = [&](std::int64_t target) {
        if (target < 0) Fail("Jump to a negative position");
        ip = std::min(static_cast<std::size_t>(target), end);
    };

    Registers r(*this);
    // Fused steps read and write locals and the float pool unchecked, so they only run when
    // every slot and entry they use exists; otherwise each instruction runs alone.
    static const ValueSet noLocals;
    const ValueSet& own = locals ? *locals : noLocals;
    // Numbers the local arrays in the order of decoded.localsNeeded: bool 0, int 1, float 2,
    // string 3, object 4, array 5, var 6.
    const auto held = [&](std::size_t t) -> std::size_t {
        switch (t) {
            case 0: return own.b.size();
            case 1: return own.i.size();
            case 2: return own.f.size();
            case 3: return own.s.size();
            case 4: return own.o.size();
            case 5: return own.a.size();
            default: return own.v.size();
        }
    };
    bool fuse = pool.f.size() >= decoded.floatPoolNeeded && pool.s.size() >= decoded.stringPoolNeeded;
    // Visits just the types whose bit is set, lowest first, since types & (types - 1) drops the
    // lowest bit. The mask 0b1010 checks type 1, int, then type 3, string.
    for (unsigned types = decoded.localTypesNeeded; types != 0; types &= types - 1) {
        const auto t = static_cast<std::size_t>(std::countr_zero(types));
        if (held(t) < static_cast<std::size_t>(decoded.localsNeeded[t])) fuse = false;
    }
    // With a limit of 0 any step that counts a fetch is over it, so all of them take the slow path
    // at fetch and run as single instructions. That one value switches fusing off without a test
    // in each handler.
    const int limit = fuse ? kFetchBudget : 0;
    Operands fused{};
    fused.Point(locals.get());
    fused.pf = pool.f.data();
    fused.ps = pool.s.data();
    const DecodedCode::Instr* steps = decoded.at.data();

    // in, p and h describe the current step for all handlers: p is its position even after ip has
    // moved, and h tells apart the variants that share one body. They are declared before the
    // labels because the jumps by address bypass later declarations.
    const DecodedCode::Instr* in;
    std::size_t p;
    unsigned h;
    ZS_HANDLER_TABLE(handlers);
    {
    // Entered for the first step and whenever a step does not fit in limit. It either runs the
    // step's first instruction alone or ends the run.
    fetch:
        p = ip;
        in = &steps[p];
        if (count + in->fetches > limit) [[unlikely]] {
            // Tested before the budget, so code whose last instruction uses the last fetch still
            // finishes normally.
            if (in->single == DecodedCode::kEnd) {
                r.Sync();
                return;
            }
            // This is what ends an endless loop. Near the limit a fused step gives way to its
            // single instructions, so the failure comes after the same number of fetches with or
            // without fusing.
            if (count >= kFetchBudget) Fail("script failed to halt");
            h = in->single;
            ++count;
        } else {
            h = in->handler;
            count += in->fetches;
        }
    dispatch:
        // Handlers of single instructions expect ip on their first operand byte, where arg starts
        // reading. Fused handlers ignore it and set ip from p themselves.
        ip = p + 1;
        goto* handlers[h];
        {
            ZS_HANDLER(kEnd): r.Sync(); return;
            ZS_HANDLER(kTruncated): Fail("Truncated instruction at the end of the code");
            ZS_BINARY_CASES(Int)
            ZS_BINARY_CASES(Float)
            ZS_HANDLER(kArrayGet):
            ZS_HANDLER(kArrayGetInt):
            ZS_HANDLER(kArrayGetOffset):
            ZS_HANDLER(kArrayGetOffsetInt): {
                // A_LOAD pushes an array, I_LOAD an int (I_U8 another) and A_GET a var; a null array
                // fails in A_GET.
                const bool offset = h == DecodedCode::kArrayGetOffset || h == DecodedCode::kArrayGetOffsetInt;
                // The separate loads would need these slots for a moment: an array, one int or two
                // with an offset, and a var. Without that room the step must fail as they do, so
                // it goes to alone.
                if (spa >= kStackSlots - 1 || r.spi >= kStackSlots - 1 - (offset ? 1 : 0) || spv >= kStackSlots - 1)
                    goto alone;
                const ArrayData* array = fused.la[in->a].get();
                // Wraps as I_ADD would. In the offset forms store holds the number to add: index
                // local 4 with store 1 reads element 5.
                const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(fused.li[in->b]) +
                                                             (offset ? in->store : 0u));
                // A negative index gives null even on a null array, because A_GET tests the index
                // first. Only a null array that would really be read is left to fail alone.
                if (index >= 0 && !array) goto alone;
                const auto at = static_cast<std::size_t>(index);
                const Var* item = index >= 0 && at < array->items.size() ? &array->items[at] : nullptr;
                if (h == DecodedCode::kArrayGetInt || h == DecodedCode::kArrayGetOffsetInt)
                    r.StackPush(IntOf(item));
                else
                    PushCopy(stack.v, spv, item);
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kPushArrayIndex):
                if (spa >= kStackSlots - 1 || r.spi >= kStackSlots - 1) goto alone;
                // The same state that A_LOAD and I_LOAD leave, for a later step that pops the
                // array and the index.
                stack.a[static_cast<std::size_t>(++spa)] = fused.la[in->a];
                r.StackPush(fused.li[in->b]);
                ip = p + in->length;
                ZS_NEXT;
            ZS_HANDLER(kIntLoopStep): {
                // x = x + k and the jump back, then the condition there (x < k or x < y) and its IF.
                if (r.spi > kStackSlots - 3 || r.spb >= kStackSlots - 1) goto alone;
                // The store comes before the test because the condition usually reads this same
                // local and must see the new value.
                fused.li[in->store] = static_cast<std::int32_t>(static_cast<std::uint32_t>(fused.li[in->a]) +
                                                                static_cast<std::uint32_t>(in->constant));
                // Reads the fields of the condition step at the target without dispatching it. b
                // tells whether its right side is a local or a constant. With jumpWhen false and
                // the test x < 10, x going from 4 to 5 enters the body, and from 9 to 10 takes the
                // condition's own jump out.
                const DecodedCode::Instr& condition = steps[in->target];
                const std::int32_t limit2 = in->b ? fused.li[condition.b] : condition.constant;
                ip = (fused.li[condition.a] < limit2) == condition.jumpWhen
                         ? static_cast<std::size_t>(condition.target)
                         : static_cast<std::size_t>(in->target) + condition.length;
                ZS_NEXT;
            }
            ZS_HANDLER(kIntNestedStore): {
                // a op1 (b op2 c) into d: the three loads need room on the int stack.
                if (r.spi > kStackSlots - 4) goto alone;
                // Whatever is neither Add nor Sub is multiplied, so a division must not be decoded
                // into this step.
                const auto apply = [](int op, std::int32_t x, std::int32_t y) {
                    const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
                    return static_cast<std::int32_t>(op == static_cast<int>(BinOp::Add) ? ux + uy
                                                     : op == static_cast<int>(BinOp::Sub) ? ux - uy
                                                                                          : ux * uy);
                };
                // target packs two operators: the low two bits are the inner one, the rest the
                // outer one. constant is a local slot here, that of c. With a = 10, b = 2, c = 3,
                // Sub outside and Mul inside, inner is 6 and d becomes 4.
                const std::int32_t inner = apply(in->target & 3, fused.li[in->b], fused.li[in->constant]);
                fused.li[in->store] = apply(in->target >> 2, fused.li[in->a], inner);
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kSetIntElement): {
                // a[b] = c: the pushes of the array, the index and the value (its int, then the
                // var) and A_SET, whose failures (a null array, an index too far) run alone.
                if (spa >= kStackSlots - 1 || r.spi >= kStackSlots - 2 || spv >= kStackSlots - 1) goto alone;
                ArrayData* array = fused.la[in->a].get();
                const std::int32_t index = fused.li[in->b];
                if (!array || index < 0 || static_cast<std::size_t>(index) >= kMaxArrayLength) goto alone;
                // jumpWhen marks the value as a literal in constant; otherwise constant is the int
                // local that holds it.
                const std::int32_t value = in->jumpWhen ? in->constant : fused.li[in->constant];
                const auto at = static_cast<std::size_t>(index);
                // Writing past the end grows the array and fills the gap with nulls: index 5 in an
                // array of two gives six elements, of which 2 to 4 are null. An int cannot form a
                // cycle, so no container store is noted.
                if (at >= array->items.size()) array->items.resize(at + 1);
                Var& item = array->items[at];
                if (HoldsScalar(item)) std::construct_at(&item, std::in_place_index<2>, value);
                else item = value;
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kIntElementStore): {
                // d = s op a[b] as int: the loads, A_GET and V_TO_I of kArrayGetInt, the operator
                // and the store.
                if (r.spi >= kStackSlots - 2 || spa >= kStackSlots - 1 || spv >= kStackSlots - 1) goto alone;
                const ArrayData* array = fused.la[in->a].get();
                const std::int32_t index = fused.li[in->b];
                if (index >= 0 && !array) goto alone;
                const auto at = static_cast<std::size_t>(index);
                const std::int32_t element = IntOf(index >= 0 && at < array->items.size() ? &array->items[at] : nullptr);
                // The local is the left operand and the element the right, which matters for Sub
                // and Div. Unsigned values make Add, Sub and Mul wrap.
                const auto s1 = static_cast<std::uint32_t>(fused.li[in->constant]), s2 = static_cast<std::uint32_t>(element);
                std::int32_t result;
                switch (static_cast<BinOp>(in->target)) {
                    case BinOp::Add: result = static_cast<std::int32_t>(s1 + s2); break;
                    case BinOp::Sub: result = static_cast<std::int32_t>(s1 - s2); break;
                    case BinOp::Mul: result = static_cast<std::int32_t>(s1 * s2); break;
                    // Division fails right here rather than through alone. The machine is
                    // abandoned either way and the message is the one I_DIV gives.
                    default: result = Arithmetic<Family::Int, BinOp::Div>(fused.li[in->constant], element); break;
                }
                fused.li[in->store] = result;
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kUpdateIntField): {
                // o[k] = p.q as int op x: the pushes of o and k, O_GET of p.q and V_TO_I, the
                // operator, I_TO_V and O_SET; a null object or key (which fails O_GET or O_SET)
                // or a stack without room runs alone.
                if (spo >= kStackSlots - 2 || sps >= kStackSlots - 2 || spv >= kStackSlots - 1 || r.spi >= kStackSlots - 2)
                    goto alone;
                ObjectData* target = fused.lo[in->a].get();
                const ObjectData* source = fused.lo[in->b].get();
                // constant packs two indices into the string pool, the written key in the low byte
                // and the read key above it: 0x0503 writes key 3 and reads key 5.
                const Str& key = fused.ps[in->constant & 0xFF];
                const Str& from = fused.ps[in->constant >> 8];
                if (!target || !source || key.IsNull() || from.IsNull()) goto alone;
                const Var* read = source->Find(from.Units());
                const std::int32_t x = in->jumpWhen ? in->store : fused.li[in->store];
                // The value is taken as an int before anything is written, so changing the target
                // cannot disturb it, even when both objects are one. A missing field counts as
                // null.
                const std::int32_t value = IntOf(read);
                const auto u = static_cast<std::uint32_t>(value), ux = static_cast<std::uint32_t>(x);
                std::int32_t result;
                switch (static_cast<BinOp>(in->target)) {
                    case BinOp::Add: result = static_cast<std::int32_t>(u + ux); break;
                    case BinOp::Sub: result = static_cast<std::int32_t>(u - ux); break;
                    case BinOp::Mul: result = static_cast<std::int32_t>(u * ux); break;
                    default: result = Arithmetic<Family::Int, BinOp::Div>(value, x); break;
                }
                // The same field read and written (x = x op y) is found once.
                Var* field = target == source && (in->constant & 0xFF) == (in->constant >> 8)
                                 ? const_cast<Var*>(read)
                                 : target->Find(key.Units());
                if (!field) target->Set(key.Units(), Var(result));
                else if (HoldsScalar(*field)) std::construct_at(field, std::in_place_index<2>, result);
                else *field = result;
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kArrayGetStore): {
                // t = a[b]: kArrayGet's pushes and A_GET, then V_STORE.
                if (spa >= kStackSlots - 1 || r.spi >= kStackSlots - 1 || spv >= kStackSlots - 1) goto alone;
                const ArrayData* array = fused.la[in->a].get();
                const std::int32_t index = fused.li[in->b];
                if (index >= 0 && !array) goto alone;
                const auto at = static_cast<std::size_t>(index);
                Var& target = fused.lv[in->store];
                // A negative or too large index stores null, as A_GET would push. The array local
                // keeps the element alive while the old value of the target is released.
                if (index >= 0 && at < array->items.size()) CopyVar(target, array->items[at]);
                else ClearVar(target);
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kSetElementFromLocal): {
                // V_LOAD t; A_SET on the array and index below: a null array or an index that
                // A_SET drops or refuses runs alone.
                if (spa < 0 || r.spi < 0 || spv >= kStackSlots - 1) goto alone;
                const std::int32_t index = r.i[r.spi];
                // Checked while both values are still on their stacks, because alone needs them
                // there. After the pops this step can no longer fall back.
                if (!stack.a[static_cast<std::size_t>(spa)] || index < 0 || static_cast<std::size_t>(index) >= kMaxArrayLength)
                    goto alone;
                const Array array = PopArray();
                (void)r.PopInt();
                const auto at = static_cast<std::size_t>(index);
                const Var& value = fused.lv[in->a];
                if (at >= array->items.size()) array->items.resize(at + 1);
                // Asked before the copy and noted on the array, the container that gains the
                // reference. The local keeps its value, hence CopyVar and not MoveVar.
                if (IsContainer(value)) NoteContainerStore(array);
                CopyVar(array->items[at], value);
                ip = p + in->length;
                goto next;
            }
            ZS_HANDLER(kCopyElement): {
                // a[b] = c[d + k]: the pushes, the index sum, A_GET and A_SET; whatever would make
                // A_GET or A_SET fail runs alone.
                if (spa >= kStackSlots - 2 || r.spi >= kStackSlots - 3 || spv >= kStackSlots - 1) goto alone;
                // The index read is local d plus the constant k, wrapping like I_ADD. In this step
                // target and store are local slots: d and the source array.
                const std::int32_t from = static_cast<std::int32_t>(static_cast<std::uint32_t>(fused.li[in->target]) +
                                                                    static_cast<std::uint32_t>(in->constant));
                const ArrayData* source = fused.la[in->store].get();
                ArrayData* target = fused.la[in->a].get();
                const std::int32_t index = fused.li[in->b];
                // A null source matters only when it would be read, a null target always, and the
                // bounds on index are those of A_SET.
                if ((from >= 0 && !source) || !target || index < 0 || static_cast<std::size_t>(index) >= kMaxArrayLength)
                    goto alone;
                {
                    // The copy comes first: growing the target may move the source's elements.
                    Var value;
                    const auto at = static_cast<std::size_t>(from);
                    if (from >= 0 && at < source->items.size()) CopyVar(value, source->items[at]);
                    const auto to = static_cast<std::size_t>(index);
                    if (to >= target->items.size()) target->items.resize(to + 1);
                    if (IsContainer(value)) NoteContainerStore(fused.la[in->a]);
                    // value is a temporary, so it can be moved. Its inner scope closes before the
                    // jump, which lets its destructor run.
                    MoveVar(target->items[to], value);
                }
                ip = p + in->length;
                goto next;
            }
            ZS_HANDLER(kIntNestedBranch): {
                // x cmp ((y op1 z) op2 w) and its IF: three int loads before op1 need their room,
                // the comparison a bool's.
                if (r.spi >= kStackSlots - 3 || r.spb >= kStackSlots - 1) goto alone;
                const std::int32_t bits = in->constant;
                // Unlike the helper in kIntNestedStore this one includes division, which throws on
                // a zero divisor just as I_DIV does.
                const auto apply = [](int op, std::int32_t x, std::int32_t y) {
                    const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
                    switch (static_cast<BinOp>(op)) {
                        case BinOp::Add: return static_cast<std::int32_t>(ux + uy);
                        case BinOp::Sub: return static_cast<std::int32_t>(ux - uy);
                        case BinOp::Mul: return static_cast<std::int32_t>(ux * uy);
                        default: return Arithmetic<Family::Int, BinOp::Div>(x, y);
                    }
                };
                // The low byte of bits is z, a literal if 0x100 is set and a local slot if not:
                // 0x102 is the number 2, 0x002 is local 2. Bits 9 to 11 hold op1, 12 to 14 op2 and
                // 15 to 17 the comparison.
                const std::int32_t z = bits & 0x100 ? bits & 0xFF : fused.li[bits & 0xFF];
                const std::int32_t bound = apply((bits >> 12) & 7, apply((bits >> 9) & 7, fused.li[in->b], z), fused.li[in->store]);
                const std::int32_t x = fused.li[in->a];
                const auto cmp = static_cast<BinOp>((bits >> 15) & 7);
                // Anything other than Lt and Gt is taken as equality.
                const bool c = cmp == BinOp::Lt ? x < bound : cmp == BinOp::Gt ? x > bound : x == bound;
                ip = c == in->jumpWhen ? static_cast<std::size_t>(in->target) : p + in->length;
                ZS_NEXT;
            }
            ZS_PAIR_CASES(Int)
            ZS_PAIR_CASES(Float)
            ZS_HANDLER(kAppendString): {
                // s = s + k: S_LOAD, S_CONST, S_ADD and S_STORE. Text that only the local refers to
                // grows in place instead of being copied into a new string; one too long fails alone.
                if (sps >= kStackSlots - 2) goto alone;
                {
                    Str& text = fused.ls[in->a];
                    const Str& tail = fused.ps[in->constant];
                    // The bound is the one S_ADD applies, so a text that would reach the limit is
                    // left to it and fails with its message.
                    if (text.Length() + tail.Length() >= kMaxStringLength) goto alone;
                    // Growing in place keeps a loop that builds a text piece by piece from copying
                    // all of it each time. If others share the text they must not see the change,
                    // so a new string replaces the local's.
                    if (!text.AppendIfSole(tail.Units())) text = Str(text.Units() + tail.Units());
                }
                ip = p + in->length;
                goto next;
            }
            ZS_HANDLER(kPushInts):
                if (r.spi >= kStackSlots - 2) goto alone;
                r.i[++r.spi] = fused.li[in->a];
                r.i[++r.spi] = fused.li[in->b];
                ip = p + in->length;
                ZS_NEXT;
            ZS_HANDLER(kPushObjectKey):
                if (spo >= kStackSlots - 1 || sps >= kStackSlots - 1) goto alone;
                // Object and key lie on separate stacks, so the order of the two pushes makes no
                // difference to the step that pops them.
                stack.o[static_cast<std::size_t>(++spo)] = fused.lo[in->a];
                stack.s[static_cast<std::size_t>(++sps)] = fused.ps[in->constant];
                ip = p + in->length;
                ZS_NEXT;
            ZS_HANDLER(kSetIntField): {
                // I_TO_V of the int, then O_SET on the object and key below it.
                if (r.spi < 0 || spv >= kStackSlots - 1 || spo < 0 || sps < 0) goto alone;
                // The int, object and key are popped only after this test, since the single
                // instructions still need them if one of the two is null.
                if (!stack.o[static_cast<std::size_t>(spo)] || stack.s[static_cast<std::size_t>(sps)].IsNull()) goto alone;
                const std::int32_t value = r.PopInt();
                const Object object = PopObject();
                const Str key = PopString();
                if (Var* present = object->Find(key.Units())) *present = value;  // no var made and moved
                else object->Set(key.Units(), Var(value));
                ip = p + in->length;
                goto next;
            }
            ZS_HANDLER(kObjectGet):
            ZS_HANDLER(kObjectGetInt): {
                // O_LOAD pushes an object, S_CONST a string and O_GET a var; null ones fail in O_GET.
                if (spo >= kStackSlots - 1 || sps >= kStackSlots - 1 || spv >= kStackSlots - 1) goto alone;
                const ObjectData* object = fused.lo[in->a].get();
                const Str& key = fused.ps[in->constant];
                // The null checks that O_GET would make, done on the local and the pool entry
                // before anything is pushed.
                if (!object || key.IsNull()) goto alone;
                const Var* value = object->Find(key.Units());
                if (h == DecodedCode::kObjectGetInt) r.StackPush(IntOf(value));
                else PushCopy(stack.v, spv, value);
                ip = p + in->length;
                ZS_NEXT;
            }
            ZS_HANDLER(kStackArrayGetInt): {
                // A_GET on the array and index the stacks hold, and V_TO_I of the element.
                if (spa < 0 || r.spi < 0 || spv >= kStackSlots - 1) goto alone;
                const std::int32_t index = r.i[r.spi];
                // With an index of 0 or more the array is read and must exist; a negative index
                // gives a null element without looking at it.
                if (index >= 0 && !stack.a[static_cast<std::size_t>(spa)]) goto alone;
                const Array array = PopArray();
                (void)r.PopInt();
                const auto at = static_cast<std::size_t>(index);
                r.StackPush(IntOf(index >= 0 && at < array->items.size() ? &array->items[at] : nullptr));
                ip = p + in->length;
                goto next;
            }
            ZS_OP(B_NOT): r.StackPush(!r.PopBool()); ZS_NEXT;
            // The right operand is popped first because it was pushed last. Both pops happen
            // before && is evaluated, so its short cut cannot leave an operand on the stack.
            ZS_OP(B_AND): { const bool b2 = r.PopBool(), b1 = r.PopBool(); r.StackPush(b1 && b2); ZS_NEXT; }
            ZS_OP(B_OR): { const bool b2 = r.PopBool(), b1 = r.PopBool(); r.StackPush(b1 || b2); ZS_NEXT; }
            ZS_OP(B_XOR): { const bool b2 = r.PopBool(), b1 = r.PopBool(); r.StackPush(b1 != b2); ZS_NEXT; }
            ZS_OP(I_MUL): {
                const auto i2 = static_cast<std::uint32_t>(r.PopInt()), i1 = static_cast<std::uint32_t>(r.PopInt());
                r.StackPush(static_cast<std::int32_t>(i1 * i2));
                ZS_NEXT;
            }
            ZS_OP(I_DIV): {
                const std::int32_t i2 = r.PopInt(), i1 = r.PopInt();
                if (i2 == 0) Fail("Integer division by zero");
                // The only int quotient out of range, refused because the C++ division would be
                // undefined.
                if (i2 == -1 && i1 == std::numeric_limits<std::int32_t>::min()) Fail("Integer division overflow");
                r.StackPush(static_cast<std::int32_t>(i1 / i2));
                ZS_NEXT;
            }
            ZS_OP(I_ADD): {
                const auto i2 = static_cast<std::uint32_t>(r.PopInt()), i1 = static_cast<std::uint32_t>(r.PopInt());
                r.StackPush(static_cast<std::int32_t>(i1 + i2));
                ZS_NEXT;
            }
            ZS_OP(I_SUB): {
                const auto i2 = static_cast<std::uint32_t>(r.PopInt()), i1 = static_cast<std::uint32_t>(r.PopInt());
                r.StackPush(static_cast<std::int32_t>(i1 - i2));
                ZS_NEXT;
            }
            // Subtracting from unsigned zero keeps the smallest int defined: it negates to itself.
            ZS_OP(I_NEG): r.StackPush(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(r.PopInt()))); ZS_NEXT;
            ZS_OP(F_MUL): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 * f2); ZS_NEXT; }
            ZS_OP(F_DIV): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 / f2); ZS_NEXT; }
            ZS_OP(F_ADD): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 + f2); ZS_NEXT; }
            ZS_OP(F_SUB): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 - f2); ZS_NEXT; }
            ZS_OP(F_NEG): r.StackPush(-r.PopFloat()); ZS_NEXT;
            ZS_OP(S_ADD): {
                const Str s2 = r.PopString(), s1 = r.PopString();
                // Checked before the joined text is built, so an oversized request does not
                // allocate first.
                if (s1.Length() + s2.Length() >= kMaxStringLength)
                    Fail("S_ADD would make a string of " + std::to_string(s1.Length() + s2.Length()) + " units");
                r.StackPush(Str(s1.Units() + s2.Units()));
                goto next;
            }
            ZS_OP(B_EQ): { const bool b2 = r.PopBool(), b1 = r.PopBool(); r.StackPush(b1 == b2); ZS_NEXT; }
            ZS_OP(I_EQ): { const std::int32_t i2 = r.PopInt(), i1 = r.PopInt(); r.StackPush(i1 == i2); ZS_NEXT; }
            ZS_OP(I_LT): { const std::int32_t i2 = r.PopInt(), i1 = r.PopInt(); r.StackPush(i1 < i2); ZS_NEXT; }
            ZS_OP(I_GT): { const std::int32_t i2 = r.PopInt(), i1 = r.PopInt(); r.StackPush(i1 > i2); ZS_NEXT; }
            ZS_OP(F_EQ): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 == f2); ZS_NEXT; }
            ZS_OP(F_LT): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 < f2); ZS_NEXT; }
            ZS_OP(F_GT): { const float f2 = r.PopFloat(), f1 = r.PopFloat(); r.StackPush(f1 > f2); ZS_NEXT; }
            ZS_OP(S_EQ): { const Str s2 = r.PopString(), s1 = r.PopString(); r.StackPush(s1 == s2); goto next; }
            ZS_OP(S_LEN): r.StackPush(static_cast<std::int32_t>(r.PopString().Length())); ZS_NEXT;
            ZS_OP(S_SUB): {
                // The count lies above the start. Neither can fail here, since Substring trims
                // them.
                const std::int32_t count2 = r.PopInt(), start = r.PopInt();
                r.StackPush(Substring(r.PopString(), start, count2));
                ZS_NEXT;
            }
            // The popped string is a temporary that lives to the end of the statement, long enough
            // for the mapping to return its new text.
            ZS_OP(S_TOLOWER): r.StackPush(Str(ToLowerInvariant(NeedString(r.PopString(), "S_TOLOWER")))); ZS_NEXT;
            ZS_OP(S_TOUPPER): r.StackPush(Str(ToUpperInvariant(NeedString(r.PopString(), "S_TOUPPER")))); ZS_NEXT;
            ZS_OP(S_STARTSWITH): {
                const Str s2 = r.PopString(), s1 = r.PopString();
                const std::u16string& whole = NeedString(s1, "S_STARTSWITH");
                const std::u16string& part = NeedString(s2, "S_STARTSWITH");
                // The sizes are compared first because a longer part cannot match. An empty part
                // matches every string.
                r.StackPush(whole.size() >= part.size() && whole.compare(0, part.size(), part) == 0);
                goto next;
            }
            ZS_OP(S_ENDSWITH): {
                const Str s2 = r.PopString(), s1 = r.PopString();
                const std::u16string& whole = NeedString(s1, "S_ENDSWITH");
                const std::u16string& part = NeedString(s2, "S_ENDSWITH");
                // The size test also protects the subtraction, which would wrap around for a part
                // longer than the whole.
                r.StackPush(whole.size() >= part.size() &&
                          whole.compare(whole.size() - part.size(), part.size(), part) == 0);
                goto next;
            }
            ZS_OP(B_TRUE): r.StackPush(true); ZS_NEXT;
            ZS_OP(B_FALSE): r.StackPush(false); ZS_NEXT;
            ZS_OP(V_NULL): PushNull(stack.v, spv); ZS_NEXT;
            ZS_OP(I_U8): r.StackPush(static_cast<std::int32_t>(arg())); ZS_NEXT;
            // The index is a single byte, so constant instructions reach the first 256 entries of
            // a pool.
            ZS_OP(I_CONST): { const std::size_t n = arg(); r.StackPush(Slot(pool.i, n, "Int constant")); ZS_NEXT; }
            ZS_OP(F_CONST): { const std::size_t n = arg(); r.StackPush(Slot(pool.f, n, "Float constant")); ZS_NEXT; }
            ZS_OP(S_CONST): { const std::size_t n = arg(); r.StackPush(Slot(pool.s, n, "String constant")); ZS_NEXT; }
            ZS_OP(CALL): {
                const std::size_t n = arg();
                if (!funcs || n >= funcs->size() || !(*funcs)[n]) Fail("Callee index " + std::to_string(n) + " out of range");
                // A copy of the shared pointer keeps the callee alive for the whole call, even if
                // the table should change meanwhile. Because of that copy the handler leaves
                // through next.
                const std::shared_ptr<Function> callee = (*funcs)[n];
                // The callee works on the same stacks through the VM, so it has to see the current
                // tops, and afterwards this loop has to take over what the callee left.
                r.Sync();
                Call(*callee);
                r.Load();
                fused.Point(locals.get());
                goto next;
            }
            ZS_OP(RETURN): r.Sync(); return;
            // Jumps when the bool is false. Distances start behind the byte after the operand: an
            // IF at 10 with operand 4 goes to 10 + 4 + 3 = 17.
            ZS_OP(IF): { const std::size_t n = arg(); if (!r.PopBool()) jump(static_cast<std::int64_t>(p) + static_cast<std::int64_t>(n) + 3); ZS_NEXT; }
            ZS_OP(ELSE): jump(static_cast<std::int64_t>(p) + static_cast<std::int64_t>(arg()) + 3); ZS_NEXT;
            // The backward jump: at position 40 with operand 10 it goes to 40 - 10 - 5 = 25. A
            // result below 0 fails in jump.
            ZS_OP(CONTINUE): jump(static_cast<std::int64_t>(p) - static_cast<std::int64_t>(arg()) - 5); ZS_NEXT;
            ZS_OP(LONG_IF):
            ZS_OP(LONG_JUMP): {
                const std::size_t lo = arg();
                // The high byte is signed, so one form reaches both ways. Bytes 0xF0 and 0xFF give
                // 240 - 256 = -16, and from position 100 the target is 100 - 16 + 3 = 87.
                const auto hi = static_cast<std::int8_t>(static_cast<std::uint8_t>(arg()));
                const std::int64_t d = static_cast<std::int64_t>(lo) + 256 * static_cast<std::int64_t>(hi);
                // The test on h comes first, so LONG_JUMP pops no bool.
                if (h == C(Op::LONG_JUMP) || !r.PopBool()) jump(static_cast<std::int64_t>(p) + d + 3);
                ZS_NEXT;
            }
            ZS_OP(B_LOAD): { const std::size_t n = arg(); r.StackPush(Slot(Locals(locals).b, n, "Local") != 0); ZS_NEXT; }
            ZS_OP(I_LOAD): { const std::size_t n = arg(); r.StackPush(Slot(Locals(locals).i, n, "Local")); ZS_NEXT; }
            ZS_OP(F_LOAD): { const std::size_t n = arg(); r.StackPush(Slot(Locals(locals).f, n, "Local")); ZS_NEXT; }
            ZS_OP(S_LOAD): { const std::size_t n = arg(); r.StackPush(Slot(Locals(locals).s, n, "Local")); ZS_NEXT; }
            ZS_OP(O_LOAD): { const std::size_t n = arg(); r.StackPush(Slot(Locals(locals).o, n, "Local")); ZS_NEXT; }
            ZS_OP(A_LOAD): { const std::size_t n = arg(); r.StackPush(Slot(Locals(locals).a, n, "Local")); ZS_NEXT; }
            ZS_OP(V_LOAD): { const std::size_t n = arg(); PushCopy(stack.v, spv, &Slot(Locals(locals).v, n, "Local")); ZS_NEXT; }
            ZS_OP(B_STORE): { const std::size_t n = arg(); auto& s = Slot(Locals(locals).b, n, "Local"); s = r.PopBool() ? 1 : 0; ZS_NEXT; }
            ZS_OP(I_STORE): { const std::size_t n = arg(); auto& s = Slot(Locals(locals).i, n, "Local"); s = r.PopInt(); ZS_NEXT; }
            ZS_OP(F_STORE): { const std::size_t n = arg(); auto& s = Slot(Locals(locals).f, n, "Local"); s = r.PopFloat(); ZS_NEXT; }
            ZS_OP(S_STORE): { const std::size_t n = arg(); auto& s = Slot(Locals(locals).s, n, "Local"); s = r.PopString(); ZS_NEXT; }
            ZS_OP(O_STORE): { const std::size_t n = arg(); auto& s = Slot(Locals(locals).o, n, "Local"); s = r.PopObject(); ZS_NEXT; }
            ZS_OP(A_STORE): { const std::size_t n = arg(); auto& s = Slot(Locals(locals).a, n, "Local"); s = r.PopArray(); ZS_NEXT; }
            ZS_OP(V_STORE): { const std::size_t n = arg(); PopVarInto(stack.v, spv, Slot(Locals(locals).v, n, "Local")); ZS_NEXT; }
            ZS_OP(B_POP): r.StackPop(ValueType::Bool); ZS_NEXT;
            ZS_OP(I_POP): r.StackPop(ValueType::Int); ZS_NEXT;
            ZS_OP(F_POP): r.StackPop(ValueType::Float); ZS_NEXT;
            ZS_OP(S_POP): r.StackPop(ValueType::String); ZS_NEXT;
            ZS_OP(O_POP): r.StackPop(ValueType::Object); ZS_NEXT;
            ZS_OP(A_POP): r.StackPop(ValueType::Array); ZS_NEXT;
            // Clearing in place saves moving the var out first, and the slot is left null as
            // PushScalarVar expects.
            ZS_OP(V_POP): { if (spv < 0) Underflow(ValueType::Var); ClearVar(stack.v[static_cast<std::size_t>(spv--)]); ZS_NEXT; }
            ZS_OP(B_DUP): { if (r.spb < 0) Underflow(ValueType::Bool); r.StackPush(r.b[r.spb] != 0); ZS_NEXT; }
            ZS_OP(I_DUP): { if (r.spi < 0) Underflow(ValueType::Int); r.StackPush(r.i[r.spi]); ZS_NEXT; }
            ZS_OP(F_DUP): { if (r.spf < 0) Underflow(ValueType::Float); r.StackPush(r.f[r.spf]); ZS_NEXT; }
            // A duplicate reads the top without popping it, so it checks for an empty stack
            // itself; the push then checks for room.
            ZS_OP(S_DUP): { if (sps < 0) Underflow(ValueType::String); r.StackPush(Str(stack.s[static_cast<std::size_t>(sps)])); ZS_NEXT; }
            ZS_OP(O_DUP): { if (spo < 0) Underflow(ValueType::Object); r.StackPush(Object(stack.o[static_cast<std::size_t>(spo)])); ZS_NEXT; }
            ZS_OP(A_DUP): { if (spa < 0) Underflow(ValueType::Array); r.StackPush(Array(stack.a[static_cast<std::size_t>(spa)])); ZS_NEXT; }
            ZS_OP(V_DUP): { if (spv < 0) Underflow(ValueType::Var); PushCopy(stack.v, spv, &stack.v[static_cast<std::size_t>(spv)]); ZS_NEXT; }
            ZS_OP(B_TO_V): PushScalarVar(stack.v, spv, r.PopBool()); ZS_NEXT;
            ZS_OP(I_TO_V): PushScalarVar(stack.v, spv, r.PopInt()); ZS_NEXT;
            ZS_OP(F_TO_V): PushScalarVar(stack.v, spv, r.PopFloat()); ZS_NEXT;
            ZS_OP(S_TO_V): r.StackPush(Var(r.PopString())); ZS_NEXT;
            ZS_OP(O_TO_V): r.StackPush(Var(r.PopObject())); ZS_NEXT;
            ZS_OP(A_TO_V): r.StackPush(Var(r.PopArray())); ZS_NEXT;
            ZS_OP(V_TO_B): r.StackPush(VarToBool(r.PopVar())); ZS_NEXT;
            ZS_OP(V_TO_I): { const Var value = r.PopVar(); r.StackPush(IntOf(&value)); goto next; }
            ZS_OP(V_TO_F): r.StackPush(VarToFloat(r.PopVar())); ZS_NEXT;
            ZS_OP(V_TO_S): r.StackPush(VarToStr(r.PopVar())); ZS_NEXT;
            ZS_OP(V_TO_O): r.StackPush(VarToObject(r.PopVar())); ZS_NEXT;
            ZS_OP(V_TO_A): r.StackPush(VarToArray(r.PopVar())); ZS_NEXT;
            ZS_OP(O_NEW): {
                const auto n = static_cast<std::int32_t>(arg());
                // sps + 1 is the number of strings on the stack. Both stacks are checked up front,
                // so the loop can index below the tops freely.
                if (sps + 1 < n) Underflow(ValueType::String);
                if (spv + 1 < n) Underflow(ValueType::Var);
                Object object = NewObject();
                object->Reserve(static_cast<std::size_t>(n));
                for (std::int32_t k = 1; k <= n; ++k) {
                    // Walks from the deepest pair up, so fields are added in the order they were
                    // pushed: with n = 3, k = 1 reads sps - 2 and k = 3 reads sps.
                    Str& key = stack.s[static_cast<std::size_t>(sps - (n - k))];
                    Var& value = stack.v[static_cast<std::size_t>(spv - (n - k))];
                    if (key.IsNull()) Fail("O_NEW with a null key");
                    if (!object->Add(key.Units(), std::move(value)))
                        Fail("Duplicate key in object literal: \"" + key.ToUtf8() + "\"");
                }
                for (std::int32_t k = 0; k < n; ++k) {
                    // The values were moved from but keep their alternative, and the keys are
                    // still held, so each slot is reset before its top goes down. No container
                    // store is noted, as nothing can refer to the new object yet.
                    stack.s[static_cast<std::size_t>(sps--)] = Str();
                    stack.v[static_cast<std::size_t>(spv--)] = Var{};
                }
                r.StackPush(std::move(object));
                goto next;
            }
            ZS_OP(O_GET): {
                const Object object = r.PopObject();
                const Str key = r.PopString();
                NeedObject(object, "O_GET");
                const Var* value = object->Find(NeedString(key, "O_GET key"));
                // Find gives a null pointer for a missing key, which PushCopy turns into a null
                // var, so reading an absent field is no error.
                PushCopy(stack.v, spv, value);
                goto next;
            }
            ZS_OP(O_SET): {
                Var value = r.PopVar();
                const Object object = r.PopObject();
                const Str key = r.PopString();
                NeedObject(object, "O_SET");
                // Has to come before Set, which takes the value away and would leave nothing to
                // test.
                if (IsContainer(value)) NoteContainerStore(object);
                object->Set(NeedString(key, "O_SET key"), std::move(value));
                goto next;
            }
            ZS_OP(O_HAS): {
                const Object object = r.PopObject();
                const Str key = r.PopString();
                NeedObject(object, "O_HAS");
                r.StackPush(object->Has(NeedString(key, "O_HAS key")));
                goto next;
            }
            ZS_OP(O_DEL): {
                const Object object = r.PopObject();
                const Str key = r.PopString();
                NeedObject(object, "O_DEL");
                object->Remove(NeedString(key, "O_DEL key"));
                goto next;
            }
            ZS_OP(O_KEYS): {
                const Object object = r.PopObject();
                NeedObject(object, "O_KEYS");
                Array keys = NewArray();
                keys->items.reserve(object->Size());
                // The keys are put into an array of their own, so a script can change the object
                // while it walks over them.
                for (const auto& entry : object->Entries()) keys->items.emplace_back(Str(entry.first));
                r.StackPush(std::move(keys));
                goto next;
            }
            ZS_OP(A_NEW): {
                const auto n = static_cast<std::int32_t>(arg());
                if (spv + 1 < n) Underflow(ValueType::Var);
                Array array = NewArray();
                array->items.reserve(static_cast<std::size_t>(n));
                for (std::int32_t k = 1; k <= n; ++k) {
                    // The deepest of the n vars becomes element 0, so the literal keeps its order.
                    // Each slot is set to null because the move alone would leave its old
                    // alternative in place.
                    Var& value = stack.v[static_cast<std::size_t>(spv - (n - k))];
                    array->items.push_back(std::move(value));
                    value = Var{};
                }
                spv -= n;
                r.StackPush(std::move(array));
                goto next;
            }
            ZS_OP(A_LEN): r.StackPush(static_cast<std::int32_t>(NeedArray(r.PopArray(), "A_LEN")->items.size())); ZS_NEXT;
            ZS_OP(A_GET): {
                const Array array = r.PopArray();
                const std::int32_t index = r.PopInt();
                // Comes before the null check, so a negative index yields null whatever the array
                // is. The fused array reads follow the same order.
                if (index < 0) { PushNull(stack.v, spv); goto next; }
                NeedArray(array, "A_GET");
                const auto at = static_cast<std::size_t>(index);
                PushCopy(stack.v, spv, at < array->items.size() ? &array->items[at] : nullptr);
                goto next;
            }
            ZS_OP(A_SET): {
                const Array array = r.PopArray();
                const std::int32_t index = r.PopInt();
                if (spv < 0) Underflow(ValueType::Var);
                const auto at = static_cast<std::size_t>(index);
                // The cases that store nothing still consume the value. A null array fails first,
                // a negative index is silently dropped, and only an index of kMaxArrayLength or
                // more reaches the last failure.
                if (!array || index < 0 || at >= kMaxArrayLength) {
                    (void)r.PopVar();
                    NeedArray(array, "A_SET");
                    if (index < 0) goto next;
                    Fail("A_SET index " + std::to_string(index) + " is too far past the end of an array of " +
                         std::to_string(array->items.size()));
                }
                // The value moves straight from its slot, which is popped only once nothing can fail.
                if (at >= array->items.size()) array->items.resize(at + 1);
                Var& value = stack.v[static_cast<std::size_t>(spv)];
                // Must precede MoveVar, which leaves null in the slot and would hide that a
                // container was stored.
                if (IsContainer(value)) NoteContainerStore(array);
                MoveVar(array->items[at], value);
                --spv;
                goto next;
            }
            ZS_OP(A_PUSH_V): {
                Var value = r.PopVar();
                const Array array = r.PopArray();
                NeedArray(array, "A_PUSH_V");
                if (array->items.size() + 1 >= kMaxArrayLength) FailLength("A_PUSH_V", array->items.size() + 1);
                if (IsContainer(value)) NoteContainerStore(array);
                array->items.push_back(std::move(value));
                goto next;
            }
            ZS_OP(A_POP_V): {
                const Array array = r.PopArray();
                NeedArray(array, "A_POP_V");
                // Popping from an empty array yields null and leaves the array as it is.
                if (array->items.empty()) { PushNull(stack.v, spv); goto next; }
                Var value = std::move(array->items.back());
                array->items.pop_back();
                r.StackPush(std::move(value));
                goto next;
            }
            ZS_OP(A_SLICE): {
                const std::int32_t n = r.PopInt(), start = r.PopInt();
                const Array array = r.PopArray();
                NeedArray(array, "A_SLICE");
                // After this check the iterator arithmetic below stays within the array. The slice
                // is new and unreferenced, so filling it with containers closes no cycle and is
                // not noted.
                CheckRange(*array, start, n, "A_SLICE");
                Array slice = NewArray();
                slice->items.assign(array->items.begin() + start, array->items.begin() + start + n);
                r.StackPush(std::move(slice));
                goto next;
            }
            ZS_OP(A_REMOVE_AT): {
                const std::int32_t n = r.PopInt(), start = r.PopInt();
                const Array array = r.PopArray();
                NeedArray(array, "A_REMOVE_AT");
                CheckRange(*array, start, n, "A_REMOVE_AT");
                array->items.erase(array->items.begin() + start, array->items.begin() + start + n);
                goto next;
            }
            ZS_OP(A_INSERT_AT): {
                // The inserted array is on top, the receiving one below it.
                const Array inserted = r.PopArray();
                const Array array = r.PopArray();
                const std::int32_t index = r.PopInt();
                NeedArray(array, "A_INSERT_AT");
                NeedArray(inserted, "A_INSERT_AT");
                // An index equal to the size is allowed and appends.
                if (index < 0 || static_cast<std::size_t>(index) > array->items.size())
                    Fail("A_INSERT_AT index " + std::to_string(index) + " outside an array of " +
                         std::to_string(array->items.size()));
                if (array->items.size() + inserted->items.size() >= kMaxArrayLength)
                    FailLength("A_INSERT_AT", array->items.size() + inserted->items.size());
                // Inserting a vector's own range into itself is undefined, as the insertion may
                // move the elements being read, so the elements are copied first.
                const std::vector<Var> copy = inserted->items;  // the two may be one array
                if (std::any_of(copy.begin(), copy.end(), IsContainer)) NoteContainerStore(array);
                array->items.insert(array->items.begin() + index, copy.begin(), copy.end());
                goto next;
            }
            ZS_OP(V_TO_JSON): r.StackPush(JsonStringify(r.PopVar())); ZS_NEXT;
            ZS_OP(S_PARSE_JSON): r.StackPush(JsonParse(r.PopString())); ZS_NEXT;
            ZS_OP(NOP): ZS_NEXT;  // NOP and the opcodes 101..255 do nothing (and have no operands)
        }
    next:
        // Handlers that hold strings, objects, arrays or vars come here, out of their scopes, to let
        // go of them: a jump by address would skip their destructors.
        ZS_NEXT;
    // The whole step was counted when it was fetched, so all but one fetch is given back: a step
    // of 4 returns 3. The instructions after the first are then fetched from their own positions
    // and count for themselves.
    alone:
        // A fused step whose instructions would not all succeed: its first runs alone.
        count -= in->fetches - 1;
        // h is replaced along with the jump because some shared handlers read it to learn which
        // instruction they are running.
        h = in->single;
        goto dispatch;
    }
}

}  // namespace BriskoScript
