#include "script/VM.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "script/Function.h"
#include "script/Op.h"
#include "script/ScriptError.h"

using namespace BriskoScript;

namespace {

std::uint8_t B(Op op) { return static_cast<std::uint8_t>(op); }

void Exec(VM& vm, const std::vector<std::uint8_t>& code, const ValueSet* consts = nullptr,
         const std::vector<FunctionPtr>* funcs = nullptr) {
    vm.Execute(code, consts, funcs);
}

std::string RunError(VM& vm, const std::vector<std::uint8_t>& code, const ValueSet* consts = nullptr,
                     const std::vector<FunctionPtr>* funcs = nullptr) {
    try {
        vm.Execute(code, consts, funcs);
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "<no error>";
}

Array ArrayOf(std::vector<Var> items) {
    Array a = NewArray();
    a->items = std::move(items);
    return a;
}

}  // namespace

TEST(VMBudget, ExactlyTheBudgetRunsOneMoreFetchFails) {
    VM vm;
    Exec(vm, std::vector<std::uint8_t>(2001, B(Op::NOP)));
    EXPECT_EQ(RunError(vm, std::vector<std::uint8_t>(2002, B(Op::NOP))), "script failed to halt");
}

TEST(VMBudget, SkippedOpcodesCountAgainstTheBudget) {
    std::vector<std::uint8_t> code(2000, 200);
    code.push_back(B(Op::I_U8));
    code.push_back(7);
    VM vm;
    Exec(vm, code);  // 2000 skipped bytes and I_U8: 2001 fetches
    EXPECT_EQ(vm.PopInt(), 7);
    code.insert(code.begin(), 101);
    EXPECT_EQ(RunError(vm, code), "script failed to halt");
}

TEST(VMBudget, AnEndlessLoopFails) {
    VM vm;
    // 0..4: NOPs, 5: CONTINUE 0 -> 0
    EXPECT_EQ(RunError(vm, {0, 0, 0, 0, 0, B(Op::CONTINUE), 0}), "script failed to halt");
}

TEST(VMBudget, EachCallHasItsOwnBudget) {
    auto callee = std::make_shared<Function>();
    callee->name = "busy";
    callee->op = std::vector<std::uint8_t>(1500, B(Op::NOP));
    std::vector<FunctionPtr> funcs = {callee};
    std::vector<std::uint8_t> code;
    for (int k = 0; k < 10; ++k) code.insert(code.end(), {B(Op::CALL), 0});
    VM vm;
    Exec(vm, code, nullptr, &funcs);
}

TEST(VMCode, OperandsAndSkippedBytes) {
    VM vm;
    Exec(vm, {B(Op::I_U8), 255, 0, 101, 255, B(Op::I_U8), 3});
    EXPECT_EQ(vm.PopInt(), 3);
    EXPECT_EQ(vm.PopInt(), 255);
    EXPECT_EQ(vm.spi, -1);
    EXPECT_EQ(RunError(vm, {B(Op::I_U8)}), "Truncated instruction at the end of the code");
}

TEST(VMJumps, TargetsAreRelativeToTheJumpsOwnByte) {
    VM vm;
    // IF 0 with false skips exactly the next byte (V_NULL would push a var).
    Exec(vm, {B(Op::B_FALSE), B(Op::IF), 0, B(Op::V_NULL), B(Op::I_U8), 5});
    EXPECT_EQ(vm.spv, -1);
    EXPECT_EQ(vm.PopInt(), 5);
    // IF with true continues right after its operand.
    Exec(vm, {B(Op::B_TRUE), B(Op::IF), 2, B(Op::I_U8), 1, B(Op::I_U8), 2});
    EXPECT_EQ(vm.PopInt(), 2);
    EXPECT_EQ(vm.PopInt(), 1);
    // 0: ELSE 4 -> 7; 2: I_U8 9; 4: RETURN; 5, 6: NOP; 7: CONTINUE 0 -> 2
    Exec(vm, {B(Op::ELSE), 4, B(Op::I_U8), 9, B(Op::RETURN), 0, 0, B(Op::CONTINUE), 0, B(Op::I_U8), 1});
    EXPECT_EQ(vm.PopInt(), 9);
    EXPECT_EQ(vm.spi, -1);
    // LONG_JUMP 0xFE 0xFF is d = -2: continues at p + 1, on the skipped operand bytes themselves.
    Exec(vm, {B(Op::LONG_JUMP), 0xFE, 0xFF, B(Op::I_U8), 4});
    EXPECT_EQ(vm.PopInt(), 4);
    // LONG_IF: false jumps like LONG_JUMP (here past the end), true continues at p + 3.
    Exec(vm, {B(Op::B_FALSE), B(Op::LONG_IF), 4, 0, B(Op::I_U8), 1, B(Op::I_U8), 2});
    EXPECT_EQ(vm.spi, -1);
    Exec(vm, {B(Op::B_TRUE), B(Op::LONG_IF), 2, 0, B(Op::I_U8), 1});
    EXPECT_EQ(vm.PopInt(), 1);
    // A jump at or past the end ends the code normally; a negative one fails.
    Exec(vm, {B(Op::ELSE), 200, B(Op::I_U8), 1});
    EXPECT_EQ(vm.spi, -1);
    EXPECT_EQ(RunError(vm, {B(Op::CONTINUE), 10}), "Jump to a negative position");
}

// The interpreter runs a load, a constant, an operator and the store or branch after it as one
// step; each such group must still do and fail exactly as its instructions do one by one.
TEST(VMFusedSteps, GroupsActAndFailAsTheirInstructions) {
    const TypeCounts twoInts = {0, 2, 1, 0, 0, 0, 0};
    VM vm(twoInts);
    vm.locals->i = {5, 2};
    // x = x * 3 + y; then a jump into the middle of a group: 10 + 7 from the I_U8 on.
    Exec(vm, {B(Op::I_LOAD), 0, B(Op::I_U8), 3, B(Op::I_MUL), B(Op::I_LOAD), 1, B(Op::I_ADD), B(Op::I_STORE), 0,
              B(Op::I_U8), 10, B(Op::B_FALSE), B(Op::IF), 1, B(Op::I_LOAD), 0, B(Op::I_U8), 7, B(Op::I_ADD)});
    EXPECT_EQ(vm.locals->i[0], 17);
    EXPECT_EQ(vm.PopInt(), 17);
    EXPECT_EQ(vm.spi, -1);
    Exec(vm, {B(Op::I_LOAD), 1, B(Op::I_LOAD), 0});
    EXPECT_EQ(vm.PopInt(), 17);
    EXPECT_EQ(vm.PopInt(), 2);
    // A loop's step and its CONTINUE: for (; y < 5; y = y + 1) x = x + 1; leaves x 20.
    Exec(vm, {B(Op::I_LOAD), 1, B(Op::I_U8), 5, B(Op::I_LT), B(Op::IF), 15, B(Op::I_LOAD), 0, B(Op::I_U8), 1,
              B(Op::I_ADD), B(Op::I_STORE), 0, B(Op::I_LOAD), 1, B(Op::I_U8), 1, B(Op::I_ADD), B(Op::I_STORE), 1,
              B(Op::CONTINUE), 16});
    EXPECT_EQ(vm.locals->i[0], 20);
    EXPECT_EQ(vm.locals->i[1], 5);
    // The step runs with the condition it jumps back to: with 30 ints below it, with the limit in
    // a local (y < z), and until the budget runs out, where it stops exactly where the instructions
    // one by one would: 4 fetches, then 153 turns of 13, then the body and the step's first four.
    const auto loop = [](std::vector<std::uint8_t> condition) {
        std::vector<std::uint8_t> code = {B(Op::I_LOAD), 1};
        code.insert(code.end(), condition.begin(), condition.end());
        code.insert(code.end(), {B(Op::I_LT), B(Op::IF), 15, B(Op::I_LOAD), 0, B(Op::I_U8), 1, B(Op::I_ADD),
                                 B(Op::I_STORE), 0, B(Op::I_LOAD), 1, B(Op::I_U8), 1, B(Op::I_ADD), B(Op::I_STORE),
                                 1, B(Op::CONTINUE), 16});
        return code;
    };
    struct LoopCase {
        std::vector<std::uint8_t> condition;
        int pushedInts, x;
        const char* error;
    };
    for (const LoopCase& c : {LoopCase{{B(Op::I_U8), 5}, 30, 5, "<no error>"},
                              LoopCase{{B(Op::I_LOAD), 2}, 0, 7, "<no error>"},
                              LoopCase{{B(Op::I_U8), 250}, 0, 154, "script failed to halt"}}) {
        VM machine(TypeCounts{0, 3, 0, 0, 0, 0, 0});
        machine.locals->i = {0, 0, 7};
        for (int k = 0; k < c.pushedInts; ++k) machine.StackPush(k);
        EXPECT_EQ(RunError(machine, loop(c.condition)), c.error);
        EXPECT_EQ(machine.locals->i[0], c.x);
        EXPECT_EQ(machine.locals->i[1], c.x);
        EXPECT_EQ(machine.spi + 1, c.pushedInts);
    }
    // An operator on a local and an operator's result on two locals, into a local: x = y - x * y,
    // then x = y + y + x (the outer operator first in the code is not one) with 29 ints below it.
    vm.locals->i = {6, 4};
    Exec(vm, {B(Op::I_LOAD), 1, B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_MUL), B(Op::I_SUB), B(Op::I_STORE), 0});
    EXPECT_EQ(vm.locals->i[0], -20);
    for (int k = 0; k < 29; ++k) vm.StackPush(k);
    Exec(vm, {B(Op::I_LOAD), 1, B(Op::I_LOAD), 1, B(Op::I_LOAD), 0, B(Op::I_ADD), B(Op::I_ADD), B(Op::I_STORE), 0});
    EXPECT_EQ(vm.locals->i[0], -12);
    EXPECT_EQ(vm.spi, 28);
    while (vm.spi >= 0) (void)vm.PopInt();
    // x < y - k - w (a loop's bound) with its IF as one step: true pushes 7 and 8, false 8 only;
    // with k from a local, with B_NOT, with 29 and 30 ints below it, and dividing by zero.
    const auto bound = [](std::vector<std::uint8_t> k, Op op, bool negated) {
        std::vector<std::uint8_t> code = {B(Op::I_LOAD), 0, B(Op::I_LOAD), 1};
        code.insert(code.end(), k.begin(), k.end());
        code.insert(code.end(), {B(op), B(Op::I_LOAD), 3, B(Op::I_SUB), B(Op::I_LT)});
        if (negated) code.push_back(B(Op::B_NOT));
        code.insert(code.end(), {B(Op::IF), 1, B(Op::I_U8), 7, B(Op::I_U8), 8});
        return code;
    };
    struct BoundCase {
        std::int32_t x;
        std::vector<std::uint8_t> k;
        Op op;
        bool negated;
        int below, pushed;
        const char* error;
    };
    const std::vector<std::uint8_t> one = {B(Op::I_U8), 1}, local = {B(Op::I_LOAD), 2}, zero = {B(Op::I_U8), 0};
    for (const BoundCase& c : {BoundCase{2, one, Op::I_SUB, false, 0, 2, "<no error>"},  // 2 < 5 - 1 - 1
                               BoundCase{3, one, Op::I_SUB, false, 0, 1, "<no error>"},
                               BoundCase{3, one, Op::I_SUB, true, 0, 2, "<no error>"},
                               BoundCase{2, local, Op::I_SUB, false, 0, 1, "<no error>"},  // 2 < 5 - 2 - 1
                               BoundCase{2, one, Op::I_SUB, false, 29, 2, "<no error>"},
                               BoundCase{2, one, Op::I_SUB, false, 30, 0, "Stack overflow: more than 32 Int values"},
                               BoundCase{2, zero, Op::I_DIV, false, 0, 0, "Integer division by zero"}}) {
        VM machine(TypeCounts{0, 4, 0, 0, 0, 0, 0});
        machine.locals->i = {c.x, 5, 2, 1};
        for (int k = 0; k < c.below; ++k) machine.StackPush(k);
        EXPECT_EQ(RunError(machine, bound(c.k, c.op, c.negated)), c.error) << c.x;
        if (c.error[0] == '<') {
            EXPECT_EQ(machine.spi + 1 - c.below, c.pushed) << c.x;
        }
    }
    // A negated comparison into IF: x <= 4 is B_NOT of x > 4.
    for (const auto& [x, pushed] : {std::pair{3, 2}, std::pair{5, 1}}) {
        vm.locals->i[0] = x;
        Exec(vm, {B(Op::I_LOAD), 0, B(Op::I_U8), 4, B(Op::I_GT), B(Op::B_NOT), B(Op::IF), 1, B(Op::I_U8), 1,
                  B(Op::I_U8), 2});
        EXPECT_EQ(vm.spi + 1, pushed) << x;
        while (vm.spi >= 0) (void)vm.PopInt();
    }
    // Floats read their constants from the pool.
    ValueSet pool;
    pool.f = {0.5f};
    vm.locals->f = {1.0f};
    Exec(vm, {B(Op::F_LOAD), 0, B(Op::F_CONST), 0, B(Op::F_ADD), B(Op::F_STORE), 0}, &pool);
    EXPECT_EQ(vm.locals->f[0], 1.5f);
    Exec(vm, {B(Op::F_LOAD), 0, B(Op::F_CONST), 0, B(Op::F_SUB), B(Op::F_CONST), 0, B(Op::F_DIV)}, &pool);
    EXPECT_EQ(vm.PopFloat(), 2.0f);  // (1.5 - 0.5) / 0.5

    // The budget runs out inside a group of four fetches, or just fits it.
    const std::vector<std::uint8_t> increment = {B(Op::I_LOAD), 0, B(Op::I_U8), 1, B(Op::I_ADD), B(Op::I_STORE), 0};
    for (const auto& [nops, fits] : {std::pair{1997, true}, std::pair{1998, false}}) {
        std::vector<std::uint8_t> code(static_cast<std::size_t>(nops), B(Op::NOP));
        code.insert(code.end(), increment.begin(), increment.end());
        VM counted(twoInts);
        EXPECT_EQ(RunError(counted, code), fits ? "<no error>" : "script failed to halt") << nops;
        EXPECT_EQ(counted.locals->i[0], fits ? 1 : 0) << nops;
    }

    struct Case {
        std::vector<std::uint8_t> code;
        std::optional<TypeCounts> locals;
        int pushedInts;
        const char* error;
    };
    const Case failures[] = {
        {{B(Op::I_LOAD), 0, B(Op::I_U8), 1, B(Op::I_ADD)}, twoInts, 31, "Stack overflow: more than 32 Int values"},
        {{B(Op::I_U8), 1, B(Op::I_SUB)}, twoInts, 0, "Stack underflow: no Int value to pop"},
        {{B(Op::I_LOAD), 0, B(Op::I_U8), 1, B(Op::I_ADD)}, std::nullopt, 0, "Local slot index out of range (no locals)"},
        {{B(Op::I_LOAD), 3, B(Op::I_U8), 1, B(Op::I_ADD)}, twoInts, 0, "Local index 3 out of range"},
        {{B(Op::I_LOAD), 0, B(Op::I_U8), 0, B(Op::I_DIV)}, twoInts, 0, "Integer division by zero"},
        {{B(Op::F_LOAD), 0, B(Op::F_CONST), 0, B(Op::F_ADD)}, twoInts, 0, "Float constant index 0 out of range"},
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_LT), B(Op::IF), 0}, twoInts, 0, "<no error>"},
        // Two loads as one step (a call's arguments).
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1}, twoInts, 31, "Stack overflow: more than 32 Int values"},
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_LOAD), 1}, twoInts, 30, "Stack overflow: more than 32 Int values"},
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 3}, twoInts, 0, "Local index 3 out of range"},
        // (x + y) + 1 as one step: it fits above 30 ints, not above 31; a zero divisor fails in it.
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_ADD), B(Op::I_U8), 1, B(Op::I_ADD)}, twoInts, 30, "<no error>"},
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_ADD), B(Op::I_U8), 1, B(Op::I_ADD)}, twoInts, 31,
         "Stack overflow: more than 32 Int values"},
        {{B(Op::I_LOAD), 0, B(Op::I_U8), 0, B(Op::I_DIV), B(Op::I_U8), 1, B(Op::I_ADD)}, twoInts, 0, "Integer division by zero"},
        // x = x - y * y as one step: its third load overflows, or reads a missing slot.
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_LOAD), 1, B(Op::I_MUL), B(Op::I_SUB), B(Op::I_STORE), 0}, twoInts,
         30, "Stack overflow: more than 32 Int values"},
        {{B(Op::I_LOAD), 0, B(Op::I_LOAD), 1, B(Op::I_LOAD), 3, B(Op::I_MUL), B(Op::I_SUB), B(Op::I_STORE), 0}, twoInts,
         0, "Local index 3 out of range"},
    };
    for (const Case& c : failures) {
        VM machine(c.locals);
        for (int k = 0; k < c.pushedInts; ++k) machine.StackPush(k);
        EXPECT_EQ(RunError(machine, c.code), c.error);
    }
}

// s = s + "ab" as one step grows text that only the local refers to in place: a copy taken
// before keeps its text.
TEST(VMFusedSteps, AppendingToALocalStringLeavesCopiesAlone) {
    VM vm(TypeCounts{0, 0, 0, 1, 0, 0, 0});
    ValueSet pool;
    pool.s = {Str(u"ab")};
    const std::vector<std::uint8_t> append = {B(Op::S_LOAD), 0, B(Op::S_CONST), 0, B(Op::S_ADD), B(Op::S_STORE), 0};
    vm.locals->s[0] = Str(u"x");
    Exec(vm, append, &pool);
    const Str kept = vm.locals->s[0];
    Exec(vm, append, &pool);
    EXPECT_EQ(kept, Str(u"xab"));
    EXPECT_EQ(vm.locals->s[0], Str(u"xabab"));
    EXPECT_EQ(pool.s[0], Str(u"ab"));
    vm.locals->s[0] = Str();  // null counts as empty
    Exec(vm, append, &pool);
    Exec(vm, append, &pool);
    EXPECT_EQ(vm.locals->s[0], Str(u"abab"));
    EXPECT_EQ(pool.s[0], Str(u"ab"));
    EXPECT_EQ(vm.sps, -1);
    vm.locals->s[0] = Str(std::u16string(VM::kMaxStringLength - 2, u'a'));
    EXPECT_EQ(RunError(vm, append, &pool), "S_ADD would make a string of 16777216 units");
}

TEST(VMFusedSteps, ElementReadsFromLocalsAndConstants) {
    VM vm(TypeCounts{0, 1, 0, 0, 1, 1, 0});
    ValueSet pool;
    pool.s = {Str(u"x"), Str(u"y")};
    const std::vector<std::uint8_t> arrayInt = {B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::A_GET), B(Op::V_TO_I)};
    const std::vector<std::uint8_t> objectInt = {B(Op::O_LOAD), 0, B(Op::S_CONST), 0, B(Op::O_GET), B(Op::V_TO_I)};
    EXPECT_EQ(RunError(vm, arrayInt), "A_GET on a null array");
    EXPECT_EQ(RunError(vm, objectInt, &pool), "O_GET on a null object");
    // i = i - (a[i] as int) and a[i] = 9 as one step each.
    const std::vector<std::uint8_t> subtract = {B(Op::I_LOAD), 0, B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::A_GET),
                                                B(Op::V_TO_I), B(Op::I_SUB), B(Op::I_STORE), 0};
    const std::vector<std::uint8_t> setNine = {B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::I_U8), 9, B(Op::I_TO_V), B(Op::A_SET)};
    EXPECT_EQ(RunError(vm, subtract), "A_GET on a null array");
    EXPECT_EQ(RunError(vm, setNine), "A_SET on a null array");
    vm.locals->a[0] = ArrayOf({7, Str(u"8")});
    for (const auto& [index, result] : {std::pair{1, -7}, std::pair{-1, -1}, std::pair{2, 2}}) {
        vm.locals->i[0] = index;
        Exec(vm, subtract);
        EXPECT_EQ(vm.locals->i[0], result) << index;
    }
    for (const int index : {1, 3, -1}) {  // in place (a string replaced), past the end (nulls between), dropped
        vm.locals->i[0] = index;
        Exec(vm, setNine);
    }
    EXPECT_EQ(vm.locals->a[0]->items, (std::vector<Var>{7, 9, Var{}, 9}));
    EXPECT_EQ(vm.spa, -1);
    EXPECT_EQ(vm.spv, -1);

    vm.locals->a[0] = ArrayOf({7, Str(u"8"), Str(u"nine")});
    for (const auto& [index, value] : {std::pair{1, 8}, std::pair{-1, 0}, std::pair{5, 0}}) {
        vm.locals->i[0] = index;
        Exec(vm, arrayInt);
        EXPECT_EQ(vm.PopInt(), value) << index;
    }
    vm.locals->i[0] = 2;
    std::string notANumber;
    try {
        (void)VarToInt(Var(Str(u"nine")));
    } catch (const ScriptError& e) {
        notANumber = e.what();
    }
    EXPECT_EQ(RunError(vm, arrayInt), notANumber);

    // a[i + 1] with the index from a local and a constant.
    const std::vector<std::uint8_t> nextInt = {B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::I_U8), 1,
                                               B(Op::I_ADD), B(Op::A_GET), B(Op::V_TO_I)};
    for (const auto& [index, value] : {std::pair{0, 8}, std::pair{-2, 0}, std::pair{2, 0}}) {
        vm.locals->i[0] = index;
        Exec(vm, nextInt);
        EXPECT_EQ(vm.PopInt(), value) << index;
    }
    // o["x"] = 5 through the pushes of the object and key and I_TO_V; O_SET.
    const std::vector<std::uint8_t> setX = {B(Op::O_LOAD), 0, B(Op::S_CONST), 0, B(Op::I_U8), 5, B(Op::I_TO_V), B(Op::O_SET)};
    EXPECT_EQ(RunError(vm, setX, &pool), "O_SET on a null object");
    vm.locals->o[0] = NewObject();
    Exec(vm, setX, &pool);
    EXPECT_EQ(*vm.locals->o[0]->Find(u"x"), Var(5));
    vm.locals->o[0]->Set(u"x", Str(u"old"));  // a present key is replaced in place, whatever it held
    Exec(vm, setX, &pool);
    EXPECT_EQ(*vm.locals->o[0]->Find(u"x"), Var(5));
    EXPECT_EQ(vm.locals->o[0]->Size(), 1u);
    EXPECT_EQ(vm.spo, -1);
    EXPECT_EQ(vm.sps, -1);
    vm.locals->o[0]->Set(u"x", 3);
    Exec(vm, objectInt, &pool);
    EXPECT_EQ(vm.PopInt(), 3);
    Exec(vm, {B(Op::O_LOAD), 0, B(Op::S_CONST), 1, B(Op::O_GET)}, &pool);  // absent: null
    EXPECT_EQ(vm.PopVar(), Var{});
    EXPECT_EQ(vm.spo, -1);
    EXPECT_EQ(vm.sps, -1);

    // o["y"] = o.x as int + i, and o["x"] = o.x as int * 2 (one field read and written), one step each.
    const auto update = [](std::uint8_t key, std::uint8_t operand, Op op) {
        return std::vector<std::uint8_t>{B(Op::O_LOAD), 0, B(Op::S_CONST), key, B(Op::O_LOAD), 0, B(Op::S_CONST), 0,
                                         B(Op::O_GET), B(Op::V_TO_I), operand, operand == B(Op::I_U8) ? std::uint8_t{2} : std::uint8_t{0},
                                         B(op), B(Op::I_TO_V), B(Op::O_SET)};
    };
    vm.locals->i[0] = 4;
    Exec(vm, update(1, B(Op::I_LOAD), Op::I_ADD), &pool);  // y is added
    EXPECT_EQ(*vm.locals->o[0]->Find(u"y"), Var(7));
    vm.locals->o[0]->Set(u"x", Str(u"5"));
    Exec(vm, update(0, B(Op::I_U8), Op::I_MUL), &pool);  // the string is read as 5 and replaced
    EXPECT_EQ(*vm.locals->o[0]->Find(u"x"), Var(10));
    EXPECT_EQ(vm.locals->o[0]->Size(), 2u);
    EXPECT_EQ(vm.spo, -1);
    EXPECT_EQ(vm.sps, -1);
    EXPECT_EQ(vm.spv, -1);
    vm.locals->o[0] = nullptr;
    EXPECT_EQ(RunError(vm, update(1, B(Op::I_LOAD), Op::I_ADD), &pool), "O_GET on a null object");

    // t = a[i]; a[i] = t; a[i] = b[j + 1], one step each (a swap's three lines).
    VM swap(TypeCounts{0, 2, 0, 0, 0, 2, 1});
    const std::vector<std::uint8_t> load = {B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::A_GET), B(Op::V_STORE), 0};
    const std::vector<std::uint8_t> store = {B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::V_LOAD), 0, B(Op::A_SET)};
    const std::vector<std::uint8_t> copy = {B(Op::A_LOAD), 0, B(Op::I_LOAD), 0, B(Op::A_LOAD), 1, B(Op::I_LOAD), 1,
                                            B(Op::I_U8), 1, B(Op::I_ADD), B(Op::A_GET), B(Op::A_SET)};
    for (const auto& [code, error] : {std::pair{load, "A_GET on a null array"}, std::pair{store, "A_SET on a null array"},
                                      std::pair{copy, "A_GET on a null array"}}) {
        VM failing(TypeCounts{0, 2, 0, 0, 0, 2, 1});  // a failure abandons its machine
        EXPECT_EQ(RunError(failing, code), error);
    }
    swap.locals->a[0] = ArrayOf({7, Str(u"8")});
    swap.locals->i[0] = 1;
    Exec(swap, load);
    EXPECT_EQ(swap.locals->v[0], Var(Str(u"8")));
    for (const int index : {3, -1}) {  // past the end (a null between), dropped
        swap.locals->i[0] = index;
        Exec(swap, store);
    }
    swap.locals->a[1] = swap.locals->a[0];  // one array: the copy reads before the write grows it
    for (const auto& [to, from] : {std::pair{0, 0}, std::pair{5, 2}}) {
        swap.locals->i[0] = to;
        swap.locals->i[1] = from;
        Exec(swap, copy);
    }
    EXPECT_EQ(swap.locals->a[0]->items, (std::vector<Var>{Str(u"8"), Str(u"8"), Var{}, Str(u"8"), Var{}, Str(u"8")}));
    swap.locals->i[0] = 9;
    Exec(swap, load);
    EXPECT_EQ(swap.locals->v[0], Var{});
    EXPECT_EQ(swap.spa, -1);
    EXPECT_EQ(swap.spi, -1);
    EXPECT_EQ(swap.spv, -1);
}

TEST(VMStacks, OverflowUnderflowAndClearedSlots) {
    VM vm;
    for (int k = 0; k < 32; ++k) vm.StackPush(k);
    EXPECT_THROW(vm.StackPush(32), ScriptError);
    EXPECT_EQ(RunError(vm, {B(Op::V_POP)}), "Stack underflow: no Var value to pop");
    vm.StackPush(Str(u"x"));
    (void)vm.PopString();
    EXPECT_TRUE(vm.stack.s[0].IsNull());
    std::vector<std::uint8_t> tooMany(33, B(Op::B_TRUE));
    VM other;
    EXPECT_EQ(RunError(other, tooMany), "Stack overflow: more than 32 Bool values");
}

TEST(VMArithmetic, IntsWrapAndDivisionFailsWhereItHasNoResult) {
    struct Case { std::int32_t a, b; Op op; std::int32_t result; };
    const Case cases[] = {
        {2147483647, 1, Op::I_ADD, -2147483647 - 1},
        {-2147483647 - 1, 1, Op::I_SUB, 2147483647},
        {65536, 65536, Op::I_MUL, 0},
        {-7, 2, Op::I_DIV, -3},
        {7, -2, Op::I_DIV, -3},
    };
    for (const Case& c : cases) {
        VM vm;
        vm.StackPush(c.a);
        vm.StackPush(c.b);
        Exec(vm, {B(c.op)});
        EXPECT_EQ(vm.PopInt(), c.result) << OpName(c.op);
    }
    VM vm;
    vm.StackPush(-2147483647 - 1);
    Exec(vm, {B(Op::I_NEG)});
    EXPECT_EQ(vm.PopInt(), -2147483647 - 1);
    vm.StackPush(1);
    vm.StackPush(0);
    EXPECT_EQ(RunError(vm, {B(Op::I_DIV)}), "Integer division by zero");
    vm.StackPush(-2147483647 - 1);
    vm.StackPush(-1);
    EXPECT_EQ(RunError(vm, {B(Op::I_DIV)}), "Integer division overflow");
    vm.StackPush(1.0f);
    vm.StackPush(0.0f);
    Exec(vm, {B(Op::F_DIV)});
    EXPECT_EQ(vm.PopFloat(), std::numeric_limits<float>::infinity());
}

TEST(VMBools, Equality) {
    const bool cases[][3] = {{true, true, true}, {false, false, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        VM vm;
        vm.StackPush(c[0]);
        vm.StackPush(c[1]);
        Exec(vm, {B(Op::B_EQ)});
        EXPECT_EQ(vm.PopBool(), c[2]);
    }
}

TEST(VMStrings, Substring) {
    struct Case { Str s; std::int32_t start, count; const char16_t* result; };
    const Case cases[] = {
        {Str(u"hello"), -3, 10, u"llo"}, {Str(u"hello"), 5, 1, u""}, {Str(u"hello"), 1, 0, u""},
        {Str(), 0, 3, u""},              {Str(u"hello"), 1, 3, u"ell"}, {Str(u"hello"), -9, 2, u"he"},
    };
    for (const Case& c : cases) {
        VM vm;
        vm.StackPush(c.s);
        vm.StackPush(c.start);
        vm.StackPush(c.count);
        Exec(vm, {B(Op::S_SUB)});
        EXPECT_EQ(vm.PopString(), Str(c.result));
        EXPECT_EQ(vm.spi, -1);
        EXPECT_EQ(vm.sps, -1);
    }
}

TEST(VMStrings, NullStrings) {
    VM vm;
    vm.StackPush(Str());
    Exec(vm, {B(Op::S_LEN)});
    EXPECT_EQ(vm.PopInt(), 0);
    vm.StackPush(Str());
    vm.StackPush(Str(u"a"));
    Exec(vm, {B(Op::S_ADD)});
    EXPECT_EQ(vm.PopString(), Str(u"a"));
    const std::pair<Str, Str> pairs[] = {{Str(), Str(u"")}, {Str(), Str()}, {Str(u"ab"), Str(u"ab")}};
    const bool equal[] = {false, true, true};
    for (int k = 0; k < 3; ++k) {
        vm.StackPush(pairs[k].first);
        vm.StackPush(pairs[k].second);
        Exec(vm, {B(Op::S_EQ)});
        EXPECT_EQ(vm.PopBool(), equal[k]);
    }
    vm.StackPush(Str());
    EXPECT_EQ(RunError(vm, {B(Op::S_TOUPPER)}), "S_TOUPPER on a null string");
    // Doubling a string stops at the length limit instead of exhausting memory.
    VM doubling;
    doubling.StackPush(Str(u"ab"));
    std::vector<std::uint8_t> code;
    for (int k = 0; k < 30; ++k) code.insert(code.end(), {B(Op::S_DUP), B(Op::S_ADD)});
    EXPECT_EQ(RunError(doubling, code), "S_ADD would make a string of 16777216 units");
}

TEST(VMStrings, CaseAndAffixes) {
    VM vm;
    vm.StackPush(Str(u"Grüße ÀÉ Ωμ"));
    Exec(vm, {B(Op::S_DUP), B(Op::S_TOUPPER)});
    EXPECT_EQ(vm.PopString(), Str(u"GRÜßE ÀÉ ΩΜ"));  // no one-unit capital for ß
    Exec(vm, {B(Op::S_TOLOWER)});
    EXPECT_EQ(vm.PopString(), Str(u"grüße àé ωμ"));
    const char16_t* affix[][2] = {{u"hello", u"he"}, {u"hello", u"lo"}, {u"he", u"hello"}};
    const bool starts[] = {true, false, false}, ends[] = {false, true, false};
    for (int k = 0; k < 3; ++k) {
        vm.StackPush(Str(affix[k][0]));
        vm.StackPush(Str(affix[k][1]));
        Exec(vm, {B(Op::S_STARTSWITH)});
        EXPECT_EQ(vm.PopBool(), starts[k]);
        vm.StackPush(Str(affix[k][0]));
        vm.StackPush(Str(affix[k][1]));
        Exec(vm, {B(Op::S_ENDSWITH)});
        EXPECT_EQ(vm.PopBool(), ends[k]);
    }
}

TEST(VMArrays, ElementReadsAndWrites) {
    VM vm;
    Array a = ArrayOf({Var(1), Var(2)});
    for (std::int32_t index : {-1, 2}) {
        vm.StackPush(index);
        vm.StackPush(a);
        Exec(vm, {B(Op::A_GET)});
        EXPECT_TRUE(std::holds_alternative<std::monostate>(vm.PopVar()));
    }
    Array empty = NewArray();
    vm.StackPush(3);
    vm.StackPush(empty);
    vm.StackPush(Var(Str(u"v")));
    Exec(vm, {B(Op::A_SET)});
    ASSERT_EQ(empty->items.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(empty->items[2]));
    EXPECT_EQ(std::get<Str>(empty->items[3]), Str(u"v"));
    vm.StackPush(-1);
    vm.StackPush(a);
    vm.StackPush(Var(9));
    Exec(vm, {B(Op::A_SET)});
    EXPECT_EQ(a->items.size(), 2u);
    EXPECT_EQ(vm.spv, -1);
    vm.StackPush(2000000000);
    vm.StackPush(a);
    vm.StackPush(Var(1));
    EXPECT_EQ(RunError(vm, {B(Op::A_SET)}), "A_SET index 2000000000 is too far past the end of an array of 2");
    EXPECT_EQ(a->items.size(), 2u);
    // Doubling an array by inserting it into itself stops at the length limit.
    Array grow = ArrayOf({Var(1)});
    std::string failure = "<no error>";
    for (int k = 0; k < 30 && failure == "<no error>"; ++k) {
        vm.StackPush(0);
        vm.StackPush(grow);
        vm.StackPush(grow);
        failure = RunError(vm, {B(Op::A_INSERT_AT)});
    }
    EXPECT_EQ(failure, "A_INSERT_AT would make an array of 1048576 elements");
    EXPECT_EQ(grow->items.size(), 524288u);
    VM fresh;
    fresh.StackPush(NewArray());
    Exec(fresh, {B(Op::A_POP_V)});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(fresh.PopVar()));
    fresh.StackPush(0);
    fresh.StackPush(Array());
    EXPECT_EQ(RunError(fresh, {B(Op::A_GET)}), "A_GET on a null array");
}

TEST(VMArrays, SliceRemoveInsert) {
    VM vm;
    Array a = ArrayOf({Var(0), Var(1), Var(2), Var(3)});
    vm.StackPush(a);
    vm.StackPush(1);
    vm.StackPush(2);
    Exec(vm, {B(Op::A_SLICE)});
    Array slice = vm.PopArray();
    ASSERT_EQ(slice->items.size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(slice->items[0]), 1);
    vm.StackPush(a);
    vm.StackPush(3);
    vm.StackPush(2);
    EXPECT_EQ(RunError(vm, {B(Op::A_SLICE)}), "A_SLICE: start 3 and count 2 reach outside an array of 4");
    vm.StackPush(a);
    vm.StackPush(0);
    vm.StackPush(3);
    Exec(vm, {B(Op::A_REMOVE_AT)});
    ASSERT_EQ(a->items.size(), 1u);
    // Inserting an array into itself copies its elements first.
    vm.StackPush(1);
    vm.StackPush(a);
    vm.StackPush(a);
    Exec(vm, {B(Op::A_INSERT_AT)});
    ASSERT_EQ(a->items.size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(a->items[1]), 3);
    vm.StackPush(3);
    vm.StackPush(a);
    vm.StackPush(a);
    EXPECT_EQ(RunError(vm, {B(Op::A_INSERT_AT)}), "A_INSERT_AT index 3 outside an array of 2");
}

TEST(VMObjects, KeysAndValues) {
    ValueSet consts;
    consts.s = {Str(u"a"), Str(u"b")};
    VM vm;
    // {"a": 1, "b": 2} then keys, get of an absent key, delete, has
    Exec(vm, {B(Op::S_CONST), 0, B(Op::I_U8), 1, B(Op::I_TO_V), B(Op::S_CONST), 1, B(Op::I_U8), 2, B(Op::I_TO_V),
             B(Op::O_NEW), 2, B(Op::O_DUP), B(Op::O_KEYS)},
        &consts);
    Array keys = vm.PopArray();
    ASSERT_EQ(keys->items.size(), 2u);
    EXPECT_EQ(std::get<Str>(keys->items[1]), Str(u"b"));
    Object o = vm.PopObject();
    EXPECT_EQ(vm.sps, -1);
    EXPECT_EQ(vm.spv, -1);
    vm.StackPush(Str(u"zz"));
    vm.StackPush(o);
    Exec(vm, {B(Op::O_GET)});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(vm.PopVar()));
    vm.StackPush(Str(u"a"));
    vm.StackPush(o);
    Exec(vm, {B(Op::O_DEL)});
    EXPECT_EQ(o->Size(), 1u);
    EXPECT_EQ(o->Entries()[0].first, u"b");
    EXPECT_EQ(RunError(vm, {B(Op::S_CONST), 0, B(Op::S_CONST), 0, B(Op::V_NULL), B(Op::V_NULL), B(Op::O_NEW), 2}, &consts),
              "Duplicate key in object literal: \"a\"");
}

// Small objects are scanned, larger ones indexed: every lookup must agree across the change.
TEST(VMObjects, LookupsAgreeAsAnObjectGrowsAndShrinks) {
    ObjectData o;
    const auto key = [](int n) { return std::u16string(u"k") + static_cast<char16_t>(u'a' + n); };
    for (int n = 0; n < 12; ++n) {
        o.Set(key(n), Var(n));
        EXPECT_FALSE(o.Add(key(0), Var(-1)));
        for (int m = 0; m <= n; ++m) {
            const Var* v = o.Find(key(m));
            ASSERT_NE(v, nullptr) << n << " " << m;
            EXPECT_EQ(std::get<std::int32_t>(*v), m);
        }
        EXPECT_FALSE(o.Has(key(n + 1)));
    }
    o.Set(key(3), Var(30));  // replaced in place
    for (int n : {0, 5, 11, 1, 2, 4, 6}) o.Remove(key(n));
    o.Remove(key(0));  // absent: nothing changes
    std::vector<std::u16string> left;
    for (const auto& [k, v] : o.Entries()) left.push_back(k);
    EXPECT_EQ(left, (std::vector<std::u16string>{key(3), key(7), key(8), key(9), key(10)}));
    EXPECT_EQ(std::get<std::int32_t>(*o.Find(key(3))), 30);
    EXPECT_EQ(std::get<std::int32_t>(*o.Find(key(10))), 10);
    EXPECT_FALSE(o.Has(key(5)));
    EXPECT_TRUE(o.Add(key(5), Var(50)));
    EXPECT_EQ(o.Entries().back().first, key(5));
}

TEST(VMConversions, VarConversions) {
    VM vm;
    for (Var v : {Var(5), Var(), Var(NewArray())}) {
        vm.StackPush(v);
        Exec(vm, {B(Op::V_TO_O)});
        Object o = vm.PopObject();
        ASSERT_TRUE(o);
        EXPECT_EQ(o->Size(), 0u);
    }
    struct IntCase { Var v; std::int32_t result; };
    const IntCase ints[] = {{Var(Str(u"12")), 12}, {Var(Str(u" -7 ")), -7}, {Var(2.5f), 2}, {Var(3.5f), 4},
                            {Var(-2.5f), -2},       {Var(true), 1},          {Var(), 0},     {Var(std::int64_t{40}), 40}};
    for (const IntCase& c : ints) {
        vm.StackPush(c.v);
        Exec(vm, {B(Op::V_TO_I)});
        EXPECT_EQ(vm.PopInt(), c.result);
    }
    const std::pair<Var, const char*> failures[] = {
        {Var(std::numeric_limits<float>::quiet_NaN()), "Can't convert float value to int (out of range)"},
        {Var(3e9f), "Can't convert float value to int (out of range)"},
        {Var(std::int64_t{1} << 40), "Can't convert number value to int (out of range)"},
        {Var(Str(u"12x")), "Can't convert the string \"12x\" to int"},
        {Var(NewObject()), "Can't convert object value to int"},
    };
    for (const auto& [v, message] : failures) {
        vm.StackPush(v);
        EXPECT_EQ(RunError(vm, {B(Op::V_TO_I)}), message);
    }
    const std::pair<Var, const char16_t*> texts[] = {{Var(), u""},           {Var(true), u"True"},
                                                     {Var(-12), u"-12"},     {Var(1.5f), u"1.5"},
                                                     {Var(0.1f), u"0.1"},    {Var(NewArray()), u"[array]"}};
    for (const auto& [v, text] : texts) {
        vm.StackPush(v);
        Exec(vm, {B(Op::V_TO_S)});
        EXPECT_EQ(vm.PopString(), Str(text));
    }
    vm.StackPush(Var(Str(u"  tRuE ")));
    Exec(vm, {B(Op::V_TO_B)});
    EXPECT_TRUE(vm.PopBool());
    vm.StackPush(Var(Str(u"yes")));
    EXPECT_EQ(RunError(vm, {B(Op::V_TO_B)}), "Can't convert the string \"yes\" to bool");
    vm.StackPush(Var(Str(u"2.25")));
    Exec(vm, {B(Op::V_TO_F)});
    EXPECT_EQ(vm.PopFloat(), 2.25f);
}

TEST(VMCalls, ArgumentsBindInDeclarationOrderPerType) {
    std::vector<std::string> seen;
    auto host = std::make_shared<Function>();
    host->name = "mix";
    host->resultType = ValueType::Int;
    host->arguments = {ValueType::Int, ValueType::String, ValueType::Int};
    host->localCounts = TypeCounts{0, 2, 0, 1, 0, 0, 0};
    host->execute = [&](Function&, VM& vm) {
        seen.push_back(std::to_string(vm.locals->i[0]) + "," + std::to_string(vm.locals->i[1]) + "," +
                       vm.locals->s[0].ToUtf8());
        vm.StackPush(vm.locals->i[0] - vm.locals->i[1]);
    };
    std::vector<FunctionPtr> funcs = {host};
    ValueSet consts;
    consts.s = {Str(u"s")};
    VM vm(TypeCounts{0, 1, 0, 0, 0, 0, 0});
    vm.locals->i[0] = 42;
    Exec(vm, {B(Op::I_U8), 10, B(Op::S_CONST), 0, B(Op::I_U8), 3, B(Op::CALL), 0}, &consts, &funcs);
    EXPECT_EQ(seen, std::vector<std::string>{"10,3,s"});
    EXPECT_EQ(vm.PopInt(), 7);
    EXPECT_EQ(vm.locals->i[0], 42);  // the caller's locals come back
    EXPECT_EQ(vm.sps, -1);
    EXPECT_TRUE(vm.stack.s[0].IsNull());
}

TEST(VMCalls, UnboundImportAndBadIndices) {
    auto unbound = std::make_shared<Function>();
    unbound->name = "missing";
    std::vector<FunctionPtr> funcs = {unbound};
    VM vm;
    EXPECT_EQ(RunError(vm, {B(Op::CALL), 0}, nullptr, &funcs), "Failed to invoke BriskoScrip function: missing");
    EXPECT_EQ(RunError(vm, {B(Op::CALL), 1}, nullptr, &funcs), "Callee index 1 out of range");
    EXPECT_EQ(RunError(vm, {B(Op::I_CONST), 0}), "Int constant index 0 out of range");
    EXPECT_EQ(RunError(vm, {B(Op::I_LOAD), 0}), "Local slot index out of range (no locals)");
}

TEST(VMCalls, RecursiveHostBytecodeHitsTheDepthLimit) {
    auto self = std::make_shared<Function>();
    self->name = "again";
    self->op = std::vector<std::uint8_t>{B(Op::CALL), 0};
    self->functions = {self};
    VM vm;
    EXPECT_EQ(RunError(vm, {B(Op::CALL), 0}, nullptr, &self->functions), "Call depth above 200 calling again");
    self->functions.clear();  // break the ownership cycle
}

TEST(VMHost, EvalConvertsTheResult) {
    Function f;
    f.name = "f";
    f.resultType = ValueType::Int;
    f.op = std::vector<std::uint8_t>{B(Op::I_U8), 42};
    EXPECT_EQ(f.Eval<std::string>(), "42");
    EXPECT_EQ(f.Eval<double>(), 42.0);
    f.resultType = ValueType::Var;
    f.op = std::vector<std::uint8_t>{B(Op::V_NULL)};
    EXPECT_EQ(f.Eval<int>(), 0);
    EXPECT_EQ(VM::TypeOf<float>(), ValueType::Float);
    EXPECT_EQ(VM::TypeOf<double>(), ValueType::Void);
}

TEST(VMCycles, ContainersThatHoldThemselvesAreFreed) {
    WeakShared<ArrayData> watch;
    WeakShared<ObjectData> kept;
    Object outside = NewObject();
    {
        VM vm(TypeCounts{0, 0, 0, 0, 0, 1, 0});
        Array a = NewArray();
        watch = a;
        kept = outside;
        vm.locals->a[0] = a;
        // a.push(a); outside["a"] = a; then the host drops its own reference
        vm.StackPush(a);
        vm.StackPush(Var(a));
        Exec(vm, {B(Op::A_PUSH_V)});
        a.reset();
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(kept.expired());
}

TEST(VMValues, DeepNestingIsFreedWithoutRecursion) {
    // Each would overflow the C++ stack if every level freed the next recursively.
    const auto chain = [](Var inner) {
        for (int k = 0; k < 200000; ++k) {
            if (k % 2 == 0) {
                Array wrapper = NewArray();
                wrapper->items.push_back(std::move(inner));
                inner = Var(std::move(wrapper));
            } else {
                Object wrapper = NewObject();
                wrapper->Set(u"next", std::move(inner));
                inner = Var(std::move(wrapper));
            }
        }
        return inner;
    };
    Var deep = chain(Var(1));
    deep = Var();
    Array holder = NewArray();
    holder->items.push_back(chain(Var(2)));
    holder.reset();
    SUCCEED();
}
