#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "script/ValueType.h"

namespace BriskoScript {

/// Bytecode as the interpreter runs it: for every byte position the instruction that starts there,
/// either alone or fused with the instructions that follow it into one step (a load and a constant
/// with the int or float operator that uses them, the store or the branch that takes the result).
/// A fused step stands for its instructions' fetches and does exactly what they do; when the fetch
/// budget, a stack's room or a missing local would make one of them fail, the interpreter runs the
/// instruction at that position alone instead, so every failure happens where and as it always did.
/// Jumps land on byte positions, so they need no translation; the entry past the last byte ends
/// the code.
struct DecodedCode {
    /// Handlers beyond the opcodes 0..255 (which run one instruction, reading its operands from the code).
    enum Handler : std::uint16_t { kTruncated = 256, kEnd = 257, kFusedBase = 258 };
    /// The operators, where their operands come from and where their result goes.
    enum class BinOp : std::uint8_t { Add, Sub, Mul, Div, Lt, Gt, Eq, Count };
    /// S: the stack, L: a local slot, K: a constant (I_U8's operand, a float pool entry).
    enum class Src : std::uint8_t { SS, SL, SK, LL, LK, KL, Count };
    /// Push: onto the stack; Store: into a local slot; StoreJump: into a local slot, then the
    /// CONTINUE that follows (a loop's step); Branch: into the IF that follows.
    enum class Dst : std::uint8_t { Push, Store, StoreJump, Branch, Count };
    enum class Family : std::uint8_t { Int, Float, Count };

    static constexpr int kBinHandlers = static_cast<int>(BinOp::Count) * static_cast<int>(Src::Count) *
                                        static_cast<int>(Dst::Count);
    /// Element reads: A_LOAD a; I_LOAD b; A_GET / A_LOAD a; I_LOAD b; I_U8 k; I_ADD; A_GET /
    /// O_LOAD a; S_CONST n; O_GET, each also with the V_TO_I after it, and A_GET; V_TO_I on what the
    /// stacks hold. Element writes: the pushes of their container and key (A_LOAD a; I_LOAD b /
    /// O_LOAD a; S_CONST n) and I_TO_V; O_SET. Two I_LOADs that no operator takes (a call's arguments).
    /// A loop's step (I_LOAD a; I_U8 k; I_ADD; I_STORE; CONTINUE) with the int < comparison and IF
    /// it jumps back to, when that is a fused step itself (`b` is 1 when it compares two locals).
    /// An int operator on a local and the result of another on two locals, with its store
    /// (`kIntNestedStore`: c is `constant`, `target` the inner BinOp plus 4 times the outer one).
    /// An int from a local or a constant written into a local array at a local index
    /// (`kSetIntElement`: the value's slot or constant is `constant`, `jumpWhen` true for a constant),
    /// and an int operator on a local and an element read as an int, with its store
    /// (`kIntElementStore`: s is `constant`, the operator `target`); a field written with an int
    /// operator on a field read as an int (`kUpdateIntField`: o and p are `a` and `b`, the pool
    /// indices of k and q `constant` and `constant` >> 8, the operator `target`, the other operand
    /// `store`, `jumpWhen` true when it is a constant). Element copies between arrays and var
    /// locals: `kArrayGetStore` (t is `store`), `kSetElementFromLocal` (t is `a`) and
    /// `kCopyElement` (c is `store`, d `target`, k `constant`). A comparison of a local with
    /// (y op1 z) op2 w and the IF that takes it, as a loop's bound (`kIntNestedBranch`: x, y and w are
    /// `a`, `b` and `store`; `constant` holds z, bit 8 set when z is a constant, and the BinOps
    /// op1, op2 and cmp from bit 9, 12 and 15; `jumpWhen` and `target` as a Branch's). Two
    /// operators in a row on three operands (`kIntPair` onwards: a and b are `a` and `b`, c the low
    /// byte of `constant`, bit 8, 9 and 10 set when a, b and c are constants; `jumpWhen` true when
    /// the result goes to the local `store`).
    enum ElementHandler : std::uint16_t {
        kArrayGet = kFusedBase + 2 * kBinHandlers, kArrayGetInt, kArrayGetOffset, kArrayGetOffsetInt, kObjectGet,
        kObjectGetInt, kStackArrayGetInt, kPushArrayIndex, kPushObjectKey, kSetIntField, kPushInts, kIntLoopStep,
        kIntNestedStore,  ///< I_LOAD a; I_LOAD b; I_LOAD c; op2; op1; I_STORE d: d = a op1 (b op2 c)
        kSetIntElement,   ///< A_LOAD a; I_LOAD b; I_LOAD c or I_U8 k; I_TO_V; A_SET: a[b] = c
        kIntElementStore, ///< I_LOAD s; A_LOAD a; I_LOAD b; A_GET; V_TO_I; op; I_STORE d: d = s op a[b] as int
        kUpdateIntField,  ///< o[k] = p.q as int op (a local or I_U8) as its ten instructions do it
        kArrayGetStore,   ///< A_LOAD a; I_LOAD b; A_GET; V_STORE t: t = a[b]
        kSetElementFromLocal,  ///< V_LOAD t; A_SET, the array and index on the stacks
        kCopyElement,     ///< A_LOAD a; I_LOAD b; A_LOAD c; I_LOAD d; I_U8 k; I_ADD; A_GET; A_SET: a[b] = c[d + k]
        kIntNestedBranch, ///< I_LOAD x; I_LOAD y; I_LOAD z or I_U8 k; op1; I_LOAD w; op2; cmp; [B_NOT] IF
        kAppendString,    ///< S_LOAD s; S_CONST k; S_ADD; S_STORE s: s = s + k (s is `a`, k `constant`)
        kIntPair,  ///< a; b; op1; c; op2 [store]: (a op1 b) op2 c, each operand a local or constant;
                   ///< 16 handlers, int then float, by op1 then op2 (kIntPair + 16 * family + 4 * op1 + op2)
        kHandlerCount = kIntPair + 32  ///< the number of handlers
    };
    static constexpr std::uint16_t BinHandler(Family family, BinOp op, Src src, Dst dst) {
        return static_cast<std::uint16_t>(
            kFusedBase + static_cast<int>(family) * kBinHandlers +
            (static_cast<int>(op) * static_cast<int>(Src::Count) + static_cast<int>(src)) * static_cast<int>(Dst::Count) +
            static_cast<int>(dst));
    }

    struct Instr {
        std::uint16_t handler = kEnd;  ///< a fused handler, or the same as `single`
        std::uint16_t single = kEnd;   ///< the opcode alone (kTruncated when its operands are missing)
        std::uint8_t fetches = 0;      ///< the instructions `handler` stands for
        std::uint8_t length = 0;       ///< the bytes `handler` spans
        std::uint8_t a = 0, b = 0;     ///< local slots of the first and second operand
        std::uint8_t store = 0;        ///< the local slot a Store result goes to
        bool jumpWhen = false;         ///< a Branch jumps when the comparison is this
        std::int32_t constant = 0;     ///< an int constant, or the float or string pool index
        std::int32_t target = 0;       ///< a Branch's landing position (at most the end)
    };

    std::vector<std::uint8_t> source;  ///< the bytes decoded
    std::vector<Instr> at;             ///< one entry per byte position and one for the end
    /// Local slots and pool entries the fused steps use without checking: they may only run when
    /// the locals and pools are at least this large.
    TypeCounts localsNeeded{};
    std::uint8_t localTypesNeeded = 0;  ///< bit t set when localsNeeded[t] > 0
    std::size_t floatPoolNeeded = 0, stringPoolNeeded = 0;

    /// Decodes `code`; `fuse` false keeps every instruction alone. `source` stays empty.
    DecodedCode(const std::vector<std::uint8_t>& code, bool fuse);
};

/// A function's decoded code, made on its first run and kept while its bytecode stays the same.
/// A copy starts empty. Like the function's values, it belongs to one thread at a time.
class DecodedCodeCache {
public:
    DecodedCodeCache() = default;
    DecodedCodeCache(const DecodedCodeCache&) {}
    DecodedCodeCache& operator=(const DecodedCodeCache& that);

    /// The decoded form of `code`: the kept one, or, when `code` differs from what it was made
    /// from, a fresh one that `scratch` holds.
    const DecodedCode& For(const std::vector<std::uint8_t>& code, std::unique_ptr<DecodedCode>& scratch) {
        if (kept_ && kept_->source.size() == code.size() &&
            (code.empty() || std::memcmp(kept_->source.data(), code.data(), code.size()) == 0))
            return *kept_;
        return Decode(code, scratch);
    }

private:
    // For when the kept code is missing or differs.
    const DecodedCode& Decode(const std::vector<std::uint8_t>& code, std::unique_ptr<DecodedCode>& scratch);

    std::unique_ptr<DecodedCode> kept_;
};

}  // namespace BriskoScript
