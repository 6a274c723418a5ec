#pragma once
#include <cstdint>
#include <string>

namespace BriskoScript {

/// The instruction set, one byte per opcode. Stack effects read popped -> pushed, each value named
/// by its stack (b i f s o a v); of two values from one stack the first written lies deeper.
/// p is the position of a jump's own opcode byte, n its one-byte operand.
enum class Op : std::uint8_t {
    NOP = 0,            ///< nothing
    B_NOT = 1,          ///< b -> b: logical not
    B_AND = 2,          ///< b b -> b: both true
    B_OR = 3,           ///< b b -> b: either true
    B_XOR = 4,          ///< b b -> b: exactly one true
    I_MUL = 5,          ///< i i -> i: product, wrapping at 32 bits
    I_DIV = 6,          ///< i i -> i: quotient toward zero; a zero divisor or MIN / -1 fails the run
    I_ADD = 7,          ///< i i -> i: sum, wrapping
    I_SUB = 8,          ///< i i -> i: first minus second, wrapping
    I_NEG = 9,          ///< i -> i: negation, wrapping
    F_MUL = 10,         ///< f f -> f: product
    F_DIV = 11,         ///< f f -> f: quotient (IEEE: a zero divisor gives an infinity or NaN)
    F_ADD = 12,         ///< f f -> f: sum
    F_SUB = 13,         ///< f f -> f: first minus second
    F_NEG = 14,         ///< f -> f: sign flipped
    S_ADD = 15,         ///< s s -> s: concatenation; null counts as empty
    B_EQ = 16,          ///< b b -> b: equal
    I_EQ = 17,          ///< i i -> b: equal
    I_LT = 18,          ///< i i -> b: first < second
    I_GT = 19,          ///< i i -> b: first > second
    F_EQ = 20,          ///< f f -> b: equal (NaN equals nothing)
    F_LT = 21,          ///< f f -> b: first < second
    F_GT = 22,          ///< f f -> b: first > second
    S_EQ = 23,          ///< s s -> b: same units; two nulls equal, null differs from ""
    S_LEN = 24,         ///< s -> i: length in UTF-16 units; null gives 0
    S_SUB = 25,         ///< s i i -> s: substring by start (deeper) and count (top)
    S_TOLOWER = 26,     ///< s -> s: lower case, culture-independent
    S_TOUPPER = 27,     ///< s -> s: upper case, culture-independent
    S_STARTSWITH = 28,  ///< s s -> b: first begins with second (unit by unit)
    S_ENDSWITH = 29,    ///< s s -> b: first ends with second (unit by unit)
    B_TRUE = 30,        ///< -> b: true
    B_FALSE = 31,       ///< -> b: false
    V_NULL = 32,        ///< -> v: null
    I_U8 = 33,          ///< n: -> i: the operand 0..255
    I_CONST = 34,       ///< n: -> i: consts.i[n]
    F_CONST = 35,       ///< n: -> f: consts.f[n]
    S_CONST = 36,       ///< n: -> s: consts.s[n]
    CALL = 37,          ///< n: arguments -> result: Call(functions[n])
    RETURN = 38,        ///< ends the current Execute
    IF = 39,            ///< n: b ->: false continues at p + n + 3, true at p + 2
    ELSE = 40,          ///< n: continues at p + n + 3
    CONTINUE = 41,      ///< n: continues at p - n - 5 (backwards)
    LONG_IF = 42,       ///< d16: b ->: false continues at p + d + 3, true at p + 3
    LONG_JUMP = 43,     ///< d16: continues at p + d + 3 (d little-endian, high byte signed)
    B_LOAD = 44,        ///< n: -> b: locals.b[n] (the family runs B_ .. V_LOAD, 44..50)
    I_LOAD = 45,
    F_LOAD = 46,
    S_LOAD = 47,
    O_LOAD = 48,
    A_LOAD = 49,
    V_LOAD = 50,
    B_STORE = 51,       ///< n: b ->: writes the top into locals.b[n] (B_ .. V_STORE, 51..57)
    I_STORE = 52,
    F_STORE = 53,
    S_STORE = 54,
    O_STORE = 55,
    A_STORE = 56,
    V_STORE = 57,
    B_POP = 58,         ///< b ->: discards the top (B_ .. V_POP, 58..64)
    I_POP = 59,
    F_POP = 60,
    S_POP = 61,
    O_POP = 62,
    A_POP = 63,
    V_POP = 64,
    B_DUP = 65,         ///< b -> b b: copies the top; objects and arrays are shared (65..71)
    I_DUP = 66,
    F_DUP = 67,
    S_DUP = 68,
    O_DUP = 69,
    A_DUP = 70,
    V_DUP = 71,
    B_TO_V = 72,        ///< b -> v: the same value as a var (B_ .. A_TO_V, 72..77; never fail)
    I_TO_V = 73,
    F_TO_V = 74,
    S_TO_V = 75,
    O_TO_V = 76,
    A_TO_V = 77,
    V_TO_B = 78,        ///< v -> b: var conversion (V_TO_B .. V_TO_A, 78..83; may fail)
    V_TO_I = 79,
    V_TO_F = 80,
    V_TO_S = 81,
    V_TO_O = 82,
    V_TO_A = 83,
    O_NEW = 84,         ///< n: s*n v*n -> o: new object of n pairs, deepest first; a repeated key fails
    O_GET = 85,         ///< s o -> v: value under the key, null when absent
    O_SET = 86,         ///< s o v ->: adds or replaces the key
    O_HAS = 87,         ///< s o -> b: key present
    O_DEL = 88,         ///< s o ->: removes the key
    O_KEYS = 89,        ///< o -> a: new array of the keys in key order
    A_NEW = 90,         ///< n: v*n -> a: new array of n values, deepest first
    A_LEN = 91,         ///< a -> i: element count
    A_GET = 92,         ///< i a -> v: element, null when the index is out of range
    A_SET = 93,         ///< i a v ->: sets the element, growing with nulls; negative drops the value
    A_PUSH_V = 94,      ///< a v ->: appends
    A_POP_V = 95,       ///< a -> v: removes the last element, null when empty
    A_SLICE = 96,       ///< a i i -> a: new array of count (top) elements from start (deeper)
    A_REMOVE_AT = 97,   ///< a i i ->: removes count (top) elements from start (deeper)
    A_INSERT_AT = 98,   ///< a i a ->: inserts the top array's elements before the index
    V_TO_JSON = 99,     ///< v -> s: JSON text
    S_PARSE_JSON = 100, ///< s -> v: the value the JSON text describes
    // Syntax-tree node kinds, never emitted into bytecode (the interpreter skips 101..255).
    AST_SYMBOL = 101,
    AST_BLOCK = 102,
    AST_FOR = 103,
    AST_BREAK = 104,
    AST_CONTINUE = 105,
    AST_AS = 106,
    AST_ELEMENT = 107,
    AST_MEMBER = 108,
};

/// The opcode's name as written above ("I_U8", "AST_BREAK"); "OP_<n>" for unnamed codes.
std::string OpName(Op op);

/// The operand widths of the instruction set.
struct OpHelper {
    /// The member of a typed family for a value type: baseOp + type - 1 (B_LOAD, Int gives I_LOAD).
    static constexpr Op Op4Type(Op baseOp, int type) { return static_cast<Op>(static_cast<int>(baseOp) + type - 1); }
    /// I_CONST, F_CONST, S_CONST: one operand byte, a pool index.
    static constexpr bool IsConstOp(Op op) { return op == Op::I_CONST || op == Op::F_CONST || op == Op::S_CONST; }
    /// I_U8, CALL, IF, ELSE, CONTINUE, the loads and stores, O_NEW, A_NEW: one operand byte.
    static constexpr bool IsArgOp(Op op) {
        const int code = static_cast<int>(op);
        return op == Op::I_U8 || op == Op::CALL || op == Op::IF || op == Op::ELSE || op == Op::CONTINUE ||
               (code >= 44 && code <= 57) || op == Op::O_NEW || op == Op::A_NEW;
    }
    /// LONG_IF, LONG_JUMP: two operand bytes.
    static constexpr bool IsArg2Op(Op op) { return op == Op::LONG_IF || op == Op::LONG_JUMP; }
    /// Number of operand bytes after the opcode (0, 1 or 2).
    static constexpr int OperandBytes(Op op) { return IsArg2Op(op) ? 2 : IsConstOp(op) || IsArgOp(op) ? 1 : 0; }
};

}  // namespace BriskoScript
