/*
 * Turns bytecode into a table with one decoded entry per byte offset, so that a jump to an offset
 * finds its entry by index. The constructor first fills in the plain instructions, then lets
 * Decoder overlay entries with fused steps that do the work of several instructions, and finally
 * joins int loop steps with their conditions; each pass relies on the one before. While matching,
 * Decoder also records how many locals and pool entries the fused steps touch. DecodedCodeCache
 * keeps the table of the first code it is given and decodes differing code into storage supplied
 * by the caller.
 */
#include "script/DecodedCode.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "script/Op.h"

namespace BriskoScript {
namespace {

using Family = DecodedCode::Family;
using BinOp = DecodedCode::BinOp;
using Src = DecodedCode::Src;
using Dst = DecodedCode::Dst;

// One operand pushed by a single instruction: a local slot or a constant.
struct Operand {
    bool local = false;
    std::int32_t value = 0;  // the slot, the I_U8 value or the float pool index
};

// Matches instruction sequences at one offset and writes the fused step into that offset's entry.
// A matcher that returns false leaves the entry as it was, so the next can be tried. Both
// references are kept, so the code and the table must outlive the decoder.
class Decoder {
public:
    Decoder(const std::vector<std::uint8_t>& code, DecodedCode& out) : code_(code), out_(out) {}

    // The fused step starting at p, when there is one.
    void FuseAt(std::size_t p) {
        // The order matters because many patterns share a beginning. I_LOAD a; I_LOAD b; I_ADD
        // must reach TryBinary before TryLoads, which would take just the two loads, and TryPair
        // goes before TryBinary because it covers a second operator.
        if (TryElement(p)) return;
        if (TryNested(p)) return;
        if (TryNestedBranch(p)) return;
        for (const Family family : {Family::Int, Family::Float}) {
            if (TryPair(p, family) || TryBinary(p, family)) return;
        }
        TryLoads(p);
    }

private:
    // Guards the reads of code_ in the matchers: a pattern cut off by the end of the code doesn't
    // match.
    [[nodiscard]] bool Has(std::size_t q, std::size_t bytes) const { return q + bytes <= code_.size(); }
    [[nodiscard]] Op OpAt(std::size_t q) const { return static_cast<Op>(code_[q]); }

    // I_LOAD n / I_U8 k for ints, F_LOAD n / F_CONST n for floats.
    [[nodiscard]] std::optional<Operand> OperandAt(std::size_t q, Family family) const {
        if (!Has(q, 2)) return std::nullopt;
        const Op op = OpAt(q);
        const std::int32_t n = code_[q + 1];
        // Ints held in the pool (I_CONST) aren't accepted as operands. A constant such as 1000
        // therefore stays an instruction of its own, and an operator after it can only find it on
        // the stack.
        if (op == (family == Family::Int ? Op::I_LOAD : Op::F_LOAD)) return Operand{true, n};
        if (op == (family == Family::Int ? Op::I_U8 : Op::F_CONST)) return Operand{false, n};
        return std::nullopt;
    }

    // Gives the operator only when it belongs to the wanted family, so an int operator never ends
    // a float pattern. Integer and float opcodes map to the same BinOp values, which lets the
    // matchers treat both families alike.
    [[nodiscard]] std::optional<BinOp> BinOpAt(std::size_t q, Family family) const {
        if (!Has(q, 1)) return std::nullopt;
        const bool isInt = family == Family::Int;
        switch (OpAt(q)) {
            case Op::I_ADD: if (isInt) return BinOp::Add; break;
            case Op::I_SUB: if (isInt) return BinOp::Sub; break;
            case Op::I_MUL: if (isInt) return BinOp::Mul; break;
            case Op::I_DIV: if (isInt) return BinOp::Div; break;
            case Op::I_LT: if (isInt) return BinOp::Lt; break;
            case Op::I_GT: if (isInt) return BinOp::Gt; break;
            case Op::I_EQ: if (isInt) return BinOp::Eq; break;
            case Op::F_ADD: if (!isInt) return BinOp::Add; break;
            case Op::F_SUB: if (!isInt) return BinOp::Sub; break;
            case Op::F_MUL: if (!isInt) return BinOp::Mul; break;
            case Op::F_DIV: if (!isInt) return BinOp::Div; break;
            case Op::F_LT: if (!isInt) return BinOp::Lt; break;
            case Op::F_GT: if (!isInt) return BinOp::Gt; break;
            case Op::F_EQ: if (!isInt) return BinOp::Eq; break;
            default: break;
        }
        return std::nullopt;
    }

    void NeedLocal(Family family, std::int32_t slot) {
        NeedSlot(family == Family::Int ? ValueType::Int : ValueType::Float, slot);
    }
    void NeedOperand(Family family, const Operand& operand) {
        // A float constant at pool index 3 needs a pool of at least 4 entries. An int constant
        // needs nothing, since its value is in the code.
        if (operand.local) NeedLocal(family, operand.value);
        else if (family == Family::Float) out_.floatPoolNeeded = std::max<std::size_t>(out_.floatPoolNeeded, static_cast<std::size_t>(operand.value) + 1);
    }

    void NeedSlot(ValueType type, std::int32_t slot) {
        // Keeps the highest slot plus one per type, so slot 3 asks for 4 locals. The mask gets one
        // bit per type touched and has room for type slots 0 to 7.
        auto& need = out_.localsNeeded[static_cast<std::size_t>(TypeSlot(type))];
        need = std::max(need, slot + 1);
        out_.localTypesNeeded |= static_cast<std::uint8_t>(1u << TypeSlot(type));
    }

    // The element steps DecodedCode::ElementHandler lists, longest first.
    bool TryElement(std::size_t p) {
        const auto is = [&](std::size_t q, Op op) { return Has(q, 1) && OpAt(q) == op; };
        // Writes the fields common to the element steps. Operands are taken from the first two
        // instructions, at p + 1 and p + 3, and only for steps of 4 bytes or more; patterns with
        // another layout overwrite a, b or constant after this call. store, target and jumpWhen
        // aren't touched, so they may be set before it.
        const auto fuse = [&](std::uint16_t handler, int fetches, std::size_t length) {
            DecodedCode::Instr& step = out_.at[p];
            step.handler = handler;
            step.fetches = static_cast<std::uint8_t>(fetches);
            step.length = static_cast<std::uint8_t>(length);
            if (length >= 4) {
                step.a = code_[p + 1];
                step.b = code_[p + 3];
                step.constant = code_[p + 3];
            }
            return true;
        };
        // d = x op a[i], as in sum = sum + a[i]: I_LOAD x; A_LOAD a; I_LOAD i; A_GET; V_TO_I; op;
        // I_STORE d, 7 instructions in 11 bytes. Comparisons are excluded because they don't give
        // an int to store.
        if (Has(p, 11) && is(p, Op::I_LOAD) && is(p + 2, Op::A_LOAD) && is(p + 4, Op::I_LOAD) && is(p + 6, Op::A_GET) &&
            is(p + 7, Op::V_TO_I) && is(p + 9, Op::I_STORE)) {
            const std::optional<BinOp> op = BinOpAt(p + 8, Family::Int);
            if (op && *op != BinOp::Lt && *op != BinOp::Gt && *op != BinOp::Eq) {
                fuse(DecodedCode::kIntElementStore, 7, 11);
                DecodedCode::Instr& step = out_.at[p];
                step.constant = code_[p + 1];
                step.a = code_[p + 3];
                step.b = code_[p + 5];
                step.store = code_[p + 10];
                step.target = static_cast<std::int32_t>(*op);
                NeedSlot(ValueType::Array, step.a);
                for (const std::int32_t slot : {step.constant, std::int32_t{step.b}, std::int32_t{step.store}})
                    NeedSlot(ValueType::Int, slot);
                return true;
            }
        }
        // From here on each path returns true, at worst with the plain push of array and index.
        // That is why both slots can be recorded before the longer forms are tried.
        const bool arrayIndex = Has(p, 4) && is(p, Op::A_LOAD) && is(p + 2, Op::I_LOAD);
        if (arrayIndex) {
            NeedSlot(ValueType::Array, code_[p + 1]);
            NeedSlot(ValueType::Int, code_[p + 3]);
            // a[i] = x or a[i] = k. jumpWhen has no jump to describe here and instead tells
            // whether the value is a constant or an int slot.
            if (Has(p, 8) && (is(p + 4, Op::I_LOAD) || is(p + 4, Op::I_U8)) && is(p + 6, Op::I_TO_V) && is(p + 7, Op::A_SET)) {
                DecodedCode::Instr& step = out_.at[p];
                step.jumpWhen = is(p + 4, Op::I_U8);
                if (!step.jumpWhen) NeedSlot(ValueType::Int, code_[p + 5]);
                fuse(DecodedCode::kSetIntElement, 5, 8);
                step.constant = code_[p + 5];  // after fuse, which sets it to b
                return true;
            }
            // a[i] = b[j + k]. The first array and index are in a and b; store holds the second
            // array's slot, target the slot of j and constant the offset k.
            if (Has(p, 13) && is(p + 4, Op::A_LOAD) && is(p + 6, Op::I_LOAD) && is(p + 8, Op::I_U8) &&
                is(p + 10, Op::I_ADD) && is(p + 11, Op::A_GET) && is(p + 12, Op::A_SET)) {
                fuse(DecodedCode::kCopyElement, 8, 13);
                DecodedCode::Instr& step = out_.at[p];
                step.store = code_[p + 5];
                step.target = code_[p + 7];
                step.constant = code_[p + 9];
                NeedSlot(ValueType::Array, step.store);
                NeedSlot(ValueType::Int, step.target);
                return true;
            }
            // v = a[i]. It has to be tested before the plain A_GET forms below, which match the
            // same beginning and would leave V_STORE as a separate step.
            if (Has(p, 7) && is(p + 4, Op::A_GET) && is(p + 5, Op::V_STORE)) {
                fuse(DecodedCode::kArrayGetStore, 4, 7);
                out_.at[p].store = code_[p + 6];
                NeedSlot(ValueType::Var, code_[p + 6]);
                return true;
            }
            // a[i + k]. A following V_TO_I joins the step, making it 6 instructions in 9 bytes
            // instead of 5 in 8.
            if (Has(p, 8) && is(p + 4, Op::I_U8) && is(p + 6, Op::I_ADD) && is(p + 7, Op::A_GET)) {
                out_.at[p].store = code_[p + 5];  // the offset
                return is(p + 8, Op::V_TO_I) ? fuse(DecodedCode::kArrayGetOffsetInt, 6, 9)
                                             : fuse(DecodedCode::kArrayGetOffset, 5, 8);
            }
            if (is(p + 4, Op::A_GET))
                return is(p + 5, Op::V_TO_I) ? fuse(DecodedCode::kArrayGetInt, 4, 6) : fuse(DecodedCode::kArrayGet, 3, 5);
            return fuse(DecodedCode::kPushArrayIndex, 2, 4);
        }
        if (Has(p, 4) && is(p, Op::O_LOAD) && is(p + 2, Op::S_CONST)) {
            NeedSlot(ValueType::Object, code_[p + 1]);
            out_.stringPoolNeeded = std::max<std::size_t>(out_.stringPoolNeeded, code_[p + 3] + 1u);
            // O_LOAD o; S_CONST k; O_LOAD p; S_CONST q; O_GET; V_TO_I; I_LOAD x or I_U8 c; op; I_TO_V; O_SET
            const std::optional<BinOp> op = Has(p, 15) ? BinOpAt(p + 12, Family::Int) : std::nullopt;
            // Covers o.k = p.q op x, for example a counter o.n = o.n + 1. BinOpAt was asked at p +
            // 12 only when 15 bytes are present, so a missing operator and a cut-off sequence both
            // end here.
            if (op && *op != BinOp::Lt && *op != BinOp::Gt && *op != BinOp::Eq && is(p + 4, Op::O_LOAD) &&
                is(p + 6, Op::S_CONST) && is(p + 8, Op::O_GET) && is(p + 9, Op::V_TO_I) &&
                (is(p + 10, Op::I_LOAD) || is(p + 10, Op::I_U8)) && is(p + 13, Op::I_TO_V) && is(p + 14, Op::O_SET)) {
                fuse(DecodedCode::kUpdateIntField, 10, 15);
                DecodedCode::Instr& step = out_.at[p];
                step.a = code_[p + 1];
                step.b = code_[p + 5];
                // Both string pool indices share one field, the stored key in the low byte and the
                // read key above it: keys 3 and 5 give 3 + 5 * 256 = 1283.
                step.constant = code_[p + 3] | code_[p + 7] << 8;
                step.store = code_[p + 11];
                step.jumpWhen = is(p + 10, Op::I_U8);
                step.target = static_cast<std::int32_t>(*op);
                NeedSlot(ValueType::Object, step.b);
                if (!step.jumpWhen) NeedSlot(ValueType::Int, step.store);
                out_.stringPoolNeeded = std::max<std::size_t>(out_.stringPoolNeeded, code_[p + 7] + 1u);
                return true;
            }
            if (is(p + 4, Op::O_GET))
                return is(p + 5, Op::V_TO_I) ? fuse(DecodedCode::kObjectGetInt, 4, 6) : fuse(DecodedCode::kObjectGet, 3, 5);
            return fuse(DecodedCode::kPushObjectKey, 2, 4);
        }
        // Here the array and index are already on the stack, so the step has no operands. The
        // bounds are checked inside is.
        if (is(p, Op::A_GET) && is(p + 1, Op::V_TO_I)) return fuse(DecodedCode::kStackArrayGetInt, 2, 2);
        // s = s + "literal", taken only when the string is loaded from and stored to the same
        // slot. For differing slots the sequence isn't an append and stays unfused.
        if (Has(p, 7) && is(p, Op::S_LOAD) && is(p + 2, Op::S_CONST) && is(p + 4, Op::S_ADD) && is(p + 5, Op::S_STORE) &&
            code_[p + 6] == code_[p + 1]) {
            NeedSlot(ValueType::String, code_[p + 1]);
            out_.stringPoolNeeded = std::max<std::size_t>(out_.stringPoolNeeded, code_[p + 3] + 1u);
            return fuse(DecodedCode::kAppendString, 4, 7);
        }
        if (Has(p, 3) && is(p, Op::V_LOAD) && is(p + 2, Op::A_SET)) {
            // The step is 3 bytes long, so fuse copies no operands and the slot has to be set
            // here.
            fuse(DecodedCode::kSetElementFromLocal, 2, 3);
            out_.at[p].a = code_[p + 1];
            NeedSlot(ValueType::Var, code_[p + 1]);
            return true;
        }
        if (is(p, Op::I_TO_V) && is(p + 1, Op::O_SET)) return fuse(DecodedCode::kSetIntField, 2, 2);
        return false;
    }

    // I_LOAD a; I_LOAD b; I_LOAD c; op2; op1; I_STORE d (d = a op1 (b op2 c), the operators +, -
    // and *), as one step.
    bool TryNested(std::size_t p) {
        // Ten bytes cover the full pattern, so the reads below need no further checks.
        if (!Has(p, 10)) return false;
        for (std::size_t q = p; q < p + 6; q += 2)
            if (OpAt(q) != Op::I_LOAD) return false;
        // The operator that comes first works on the top two values, b and c, and is therefore the
        // inner one. With a + b * c, I_MUL at p + 6 is inner and I_ADD at p + 7 is outer. Division
        // isn't accepted, so such expressions are left to the later matchers.
        const std::optional<BinOp> inner = BinOpAt(p + 6, Family::Int), outer = BinOpAt(p + 7, Family::Int);
        const auto simple = [](const std::optional<BinOp>& op) {
            return op && (*op == BinOp::Add || *op == BinOp::Sub || *op == BinOp::Mul);
        };
        if (!simple(inner) || !simple(outer) || OpAt(p + 8) != Op::I_STORE) return false;
        DecodedCode::Instr& step = out_.at[p];
        step.a = code_[p + 1];
        step.b = code_[p + 3];
        step.constant = code_[p + 5];
        step.store = code_[p + 9];
        // Inner operator plus four times the outer one. This stays unique because the accepted
        // operators have values below 4, which the other matchers rely on too.
        step.target = static_cast<std::int32_t>(*inner) + 4 * static_cast<std::int32_t>(*outer);
        for (const std::int32_t slot : {std::int32_t{step.a}, std::int32_t{step.b}, step.constant, std::int32_t{step.store}})
            NeedSlot(ValueType::Int, slot);
        step.handler = DecodedCode::kIntNestedStore;
        step.fetches = 6;
        step.length = 10;
        return true;
    }

    // I_LOAD x; I_LOAD y; I_LOAD z or I_U8 k; op1; I_LOAD w; op2; cmp; [B_NOT] IF, as one step.
    bool TryNestedBranch(std::size_t p) {
        // On the stack this computes x cmp ((y op1 z) op2 w): x waits at the bottom until the
        // comparison. 13 bytes is the length without B_NOT; the longer form is checked again
        // further down.
        if (!Has(p, 13) || OpAt(p) != Op::I_LOAD || OpAt(p + 2) != Op::I_LOAD || OpAt(p + 7) != Op::I_LOAD) return false;
        const bool constant = OpAt(p + 4) == Op::I_U8;
        if (!constant && OpAt(p + 4) != Op::I_LOAD) return false;
        const std::optional<BinOp> op1 = BinOpAt(p + 6, Family::Int), op2 = BinOpAt(p + 9, Family::Int),
                                   cmp = BinOpAt(p + 10, Family::Int);
        const auto arithmetic = [](const std::optional<BinOp>& op) { return op && static_cast<int>(*op) < 4; };
        // BinOp lists its arithmetic operators before the comparisons, so a value below 4 marks
        // arithmetic. The last operator must be a comparison, as IF needs a bool.
        if (!arithmetic(op1) || !arithmetic(op2) || !cmp || arithmetic(cmp)) return false;
        std::size_t q = p + 11;
        const bool negated = Has(q, 3) && OpAt(q) == Op::B_NOT && OpAt(q + 1) == Op::IF;
        if (negated) ++q;
        if (!Has(q, 2) || OpAt(q) != Op::IF) return false;
        DecodedCode::Instr& step = out_.at[p];
        step.a = code_[p + 1];
        step.b = code_[p + 3];
        step.store = code_[p + 8];
        // Packs five values into one field: the slot or constant z in bits 0 to 7, the constant
        // flag in bit 8, op1 from bit 9, op2 from bit 12 and the comparison from bit 15. Code that
        // unpacks it must use the same positions.
        step.constant = code_[p + 5] | (constant ? 1 << 8 : 0) | static_cast<int>(*op1) << 9 |
                        static_cast<int>(*op2) << 12 | static_cast<int>(*cmp) << 15;
        // IF jumps when its condition is false. With B_NOT in front, the jump happens when the
        // comparison itself is true, so the negation is absorbed here.
        step.jumpWhen = negated;
        // q is the offset of IF, and its operand is one less than the bytes skipped: IF 15 at
        // offset 9 leads to 9 + 15 + 3 = 27. A target past the end is cut to the code size, which
        // still has an entry in the table.
        step.target = static_cast<std::int32_t>(std::min(q + code_[q + 1] + 3, code_.size()));
        for (const std::int32_t slot : {std::int32_t{step.a}, std::int32_t{step.b}, std::int32_t{step.store}})
            NeedSlot(ValueType::Int, slot);
        if (!constant) NeedSlot(ValueType::Int, code_[p + 5]);
        step.handler = DecodedCode::kIntNestedBranch;
        step.fetches = static_cast<std::uint8_t>(negated ? 9 : 8);
        step.length = static_cast<std::uint8_t>(q + 2 - p);
        return true;
    }

    // a; b; op1; c; op2 [store] with operands from locals or constants, as one step.
    bool TryPair(std::size_t p, Family family) {
        // The step computes (a op1 b) op2 c; the helpers check their own bounds, so no length test
        // is needed first.
        const std::optional<Operand> a = OperandAt(p, family), b = OperandAt(p + 2, family), c = OperandAt(p + 5, family);
        if (!a || !b || !c) return false;
        const std::optional<BinOp> op1 = BinOpAt(p + 4, family), op2 = BinOpAt(p + 7, family);
        const auto arithmetic = [](const std::optional<BinOp>& op) { return op && static_cast<int>(*op) < 4; };
        // At least one of a and b must be a local; two constants with an operator between them are
        // not fused.
        if (!arithmetic(op1) || !arithmetic(op2) || (!a->local && !b->local)) return false;
        DecodedCode::Instr& step = out_.at[p];
        std::size_t q = p + 8;
        // jumpWhen marks here that the result goes into a local. Without a store the step is 8
        // bytes and pushes its result; with one it is 10 bytes.
        step.jumpWhen = Has(q, 2) && OpAt(q) == (family == Family::Int ? Op::I_STORE : Op::F_STORE);
        if (step.jumpWhen) {
            step.store = code_[q + 1];
            NeedLocal(family, step.store);
            q += 2;
        }
        for (const Operand& operand : {*a, *b, *c}) NeedOperand(family, operand);
        step.a = static_cast<std::uint8_t>(a->value);
        step.b = static_cast<std::uint8_t>(b->value);
        // c in the low byte, then a flag each for a, b and c being a constant. For (x * 2) + y
        // with y in slot 4 only b is constant: 4 + 512 = 516.
        step.constant = c->value | (a->local ? 0 : 1 << 8) | (b->local ? 0 : 1 << 9) | (c->local ? 0 : 1 << 10);
        // Each family has 16 handlers, one per pair of arithmetic operators, so the numbering of
        // the handlers must follow this formula.
        step.handler = static_cast<std::uint16_t>(DecodedCode::kIntPair + 16 * static_cast<int>(family) +
                                                  4 * static_cast<int>(*op1) + static_cast<int>(*op2));
        step.fetches = static_cast<std::uint8_t>(step.jumpWhen ? 6 : 5);
        step.length = static_cast<std::uint8_t>(q - p);
        return true;
    }

    // I_LOAD a; I_LOAD b, as one step.
    void TryLoads(std::size_t p) {
        if (!Has(p, 4) || OpAt(p) != Op::I_LOAD || OpAt(p + 2) != Op::I_LOAD) return;
        DecodedCode::Instr& step = out_.at[p];
        step.a = code_[p + 1];
        step.b = code_[p + 3];
        NeedSlot(ValueType::Int, step.a);
        NeedSlot(ValueType::Int, step.b);
        step.handler = DecodedCode::kPushInts;
        step.fetches = 2;
        step.length = 4;
    }

    // [operand [operand]] operator [store | [B_NOT] IF], as one step.
    bool TryBinary(std::size_t p, Family family) {
        std::size_t q = p;
        int fetches = 0;
        // Takes up to two operands written before the operator. If there is just one, it is moved
        // to second, because the left operand is then already on the stack: "I_LOAD x; I_SUB"
        // subtracts x from the stacked value.
        std::optional<Operand> first = OperandAt(q, family), second;
        if (first) {
            q += 2, ++fetches;
            second = OperandAt(q, family);
            if (second) q += 2, ++fetches;
            else second = std::exchange(first, std::nullopt);
        }
        const std::optional<BinOp> op = BinOpAt(q, family);
        if (!op) return false;
        q += 1, ++fetches;
        if (first && second && !first->local && !second->local) return false;  // folded by the compiler anyway

        // Works on a copy, so that giving up below leaves the plain instruction in place.
        DecodedCode::Instr step = out_.at[p];
        const bool compare = *op == BinOp::Lt || *op == BinOp::Gt || *op == BinOp::Eq;
        Dst dst = Dst::Push;
        if (!compare && Has(q, 2) && OpAt(q) == (family == Family::Int ? Op::I_STORE : Op::F_STORE)) {
            dst = Dst::Store;
            step.store = code_[q + 1];
            NeedLocal(family, step.store);
            q += 2, ++fetches;
            // The bound keeps the target from going below zero. CONTINUE 16 at offset 25 goes to
            // 25 - 16 - 5 = 4; an operand above 20 at that offset would not be fused with the
            // jump.
            if (Has(q, 2) && OpAt(q) == Op::CONTINUE && q >= code_[q + 1] + 5u) {
                dst = Dst::StoreJump;
                step.target = static_cast<std::int32_t>(q - code_[q + 1] - 5);
                q += 2, ++fetches;
            }
        } else if (compare) {
            // B_NOT is taken in only when IF follows directly. A negated comparison that is stored
            // or pushed keeps B_NOT as an instruction of its own.
            const bool negated = Has(q, 3) && OpAt(q) == Op::B_NOT && OpAt(q + 1) == Op::IF;
            if (negated) q += 1, ++fetches;
            if (Has(q, 2) && OpAt(q) == Op::IF) {
                dst = Dst::Branch;
                step.jumpWhen = negated;
                step.target = static_cast<std::int32_t>(std::min(q + code_[q + 1] + 3, code_.size()));
                q += 2, ++fetches;
            } else if (negated) {
                q -= 1, --fetches;
            }
        }
        Src src = Src::SS;
        if (first && second) src = !first->local ? Src::KL : second->local ? Src::LL : Src::LK;
        else if (second) src = second->local ? Src::SL : Src::SK;
        if (src == Src::SS && dst == Dst::Push) return false;  // that is the operator alone

        // At most one of the two operands is a constant, since two constants were turned away
        // above. That is why a single constant field is enough for either side.
        if (first) {
            NeedOperand(family, *first);
            if (first->local) step.a = static_cast<std::uint8_t>(first->value);
            else step.constant = first->value;
        }
        if (second) {
            NeedOperand(family, *second);
            if (second->local) step.b = static_cast<std::uint8_t>(second->value);
            else step.constant = second->value;
        }
        step.handler = DecodedCode::BinHandler(family, *op, src, dst);
        step.fetches = static_cast<std::uint8_t>(fetches);
        step.length = static_cast<std::uint8_t>(q - p);
        out_.at[p] = step;
        return true;
    }

    const std::vector<std::uint8_t>& code_;
    DecodedCode& out_;
};

}  // namespace

// The table has one entry more than the code has bytes, so a jump to the very end still has an
// entry to land on. Without fuse only the plain instructions are filled in.
DecodedCode::DecodedCode(const std::vector<std::uint8_t>& code, bool fuse) : source(code), at(code.size() + 1) {
    for (std::size_t p = 0; p < code.size(); ++p) {
        Instr& instr = at[p];
        const auto opcode = static_cast<Op>(code[p]);
        // Operand sizes are looked up only for byte values up to 100; larger ones count as a
        // single byte without operands.
        const auto operands = static_cast<std::size_t>(code[p] <= 100 ? OpHelper::OperandBytes(opcode) : 0);
        // An instruction whose operand lies beyond the end is marked truncated: a lone I_LOAD byte
        // has 0 + 1 + 1 = 2 > 1. single keeps the plain handler even after fusing replaces
        // handler.
        instr.single = p + 1 + operands > code.size() ? static_cast<std::uint16_t>(kTruncated) : code[p];
        instr.handler = instr.single;
        instr.fetches = 1;
        instr.length = static_cast<std::uint8_t>(1 + operands);
    }
    if (!fuse) return;
    Decoder decoder(code, *this);
    // Offsets in the middle of an instruction are matched like the others, so the recorded needs
    // are upper bounds on what the steps use.
    for (std::size_t p = 0; p < code.size(); ++p) {
        if (at[p].single != kTruncated) decoder.FuseAt(p);
    }
    // A loop's step runs its condition too; the condition lies before it, so it is decoded already.
    const auto step = BinHandler(Family::Int, BinOp::Add, Src::LK, Dst::StoreJump);
    // Only two conditions qualify, an int local less than a constant or less than another local,
    // reached from a step that adds a constant to an int local. Other loops keep the step and the
    // condition as separate entries.
    const auto limitConstant = BinHandler(Family::Int, BinOp::Lt, Src::LK, Dst::Branch);
    const auto limitLocal = BinHandler(Family::Int, BinOp::Lt, Src::LL, Dst::Branch);
    for (Instr& instr : at) {
        if (instr.handler != step) continue;
        // The CONTINUE target is the offset of the condition, and it was checked when the step was
        // fused, so it is a valid index.
        const Instr& condition = at[static_cast<std::size_t>(instr.target)];
        if (condition.handler != limitConstant && condition.handler != limitLocal) continue;
        instr.handler = kIntLoopStep;
        // b is free in a step whose second operand is a constant, so it can tell the two limits
        // apart. The limit itself and the exit target stay in the condition's entry, which is also
        // used when the loop is first entered.
        instr.b = condition.handler == limitLocal ? 1 : 0;
        // fetches counts the plain instructions a step stands for. In "for (i = 0; i < 3; i = i +
        // 1)" the step with its CONTINUE has 5 and the condition with its IF has 4, so the joined
        // step counts 9. The length stays that of the step alone.
        instr.fetches = static_cast<std::uint8_t>(instr.fetches + condition.fetches);
    }
}

// Nothing is copied from the other cache. The own table is dropped and built again at the next
// Decode; self-assignment keeps it.
DecodedCodeCache& DecodedCodeCache::operator=(const DecodedCodeCache& that) {
    if (this != &that) kept_.reset();
    return *this;
}

// Returns a reference into either the cache or scratch. It stays valid until the cache is assigned
// to or destroyed, or until scratch is replaced, so the caller must hold scratch for as long as
// the result is in use.
const DecodedCode& DecodedCodeCache::Decode(const std::vector<std::uint8_t>& code,
                                             std::unique_ptr<DecodedCode>& scratch) {
    if (!kept_) {
        kept_ = std::make_unique<DecodedCode>(code, true);
        kept_->source = code;
    }
    // Compares the code byte by byte, so a change made after the first call is noticed. The first
    // table isn't replaced then: the changed code is decoded into scratch on each call, and going
    // back to the first code finds the kept table again.
    if (kept_->source == code) return *kept_;
    scratch = std::make_unique<DecodedCode>(code, true);
    return *scratch;
}

}  // namespace BriskoScript
