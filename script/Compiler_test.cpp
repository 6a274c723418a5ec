/*
 * Compiles short scripts and compares the result with fixed expectations: the instruction listing,
 * the constant and callee tables, an error message, or the lines a run prints. The CompilerCode
 * and CompilerErrors tests go through Compiler::FromSource alone, while the CompilerRuns tests
 * hand the source to Outputs and so also depend on how the emitted code executes. Each script is
 * compiled afresh and the tests share no state, so their order is free. The table tests stream the
 * source into the expectation, so a failing row names its script and the rows after it still run.
 */
#include "script/Compiler.h"

#include <gtest/gtest.h>

#include "script/testing/ScriptTesting.h"

using namespace BriskoScript;
using BriskoScript::testing::CodeOf;
using BriskoScript::testing::ErrorOf;
using BriskoScript::testing::Outputs;
using Code = std::vector<std::string>;

namespace {

// Used to build bodies of an exact byte size: "x = 1;" compiles to I_U8 1 and I_STORE 0, 4 bytes,
// so 64 copies make 256 bytes. A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += text;
    return out;
}

}  // namespace

// Pins exact instructions, so a change in emission shows up here even when the scripts would still
// run the same. The value of a closing expression statement stays on the stack, while earlier ones
// are popped: "0.0; -0.0;" has a single F_POP. A constant declaration such as "const V = null"
// emits nothing by itself; its value appears where V is used.
TEST(CompilerCode, PinnedPrograms) {
    // IF and ELSE operands are one less than the bytes they skip: in the first row IF 5 skips the
    // 4-byte store and the 2-byte ELSE, and ELSE 3 skips the 4-byte store after it. In the second
    // row CONTINUE 16 sits at offset 25 and goes back to 25 - 16 - 5 = 4, where the condition
    // starts. Ints from 0 to 254 travel inside I_U8; 255 already takes a pool entry, as negative
    // numbers do.
    const std::pair<const char*, Code> cases[] = {
        {"int i; int x; bool c; if (c) x = 1; else x = 2;",
         {"B_LOAD 0", "IF 5", "I_U8 1", "I_STORE 1", "ELSE 3", "I_U8 2", "I_STORE 1"}},
        {"int i; int x; for (i = 0; i < 3; i = i + 1) x = x + i;",
         {"I_U8 0", "I_STORE 0", "I_LOAD 0", "I_U8 3", "I_LT", "IF 15", "I_LOAD 1", "I_LOAD 0", "I_ADD", "I_STORE 1",
          "I_LOAD 0", "I_U8 1", "I_ADD", "I_STORE 0", "CONTINUE 16"}},
        {"float y = 3;", {"I_U8 3", "I_TO_V", "V_TO_F", "F_STORE 0"}},
        {"string s = 5;", {"I_U8 5", "I_TO_V", "V_TO_S", "S_STORE 0"}},
        {"0; 254; 255; 1000; -1; 1000;",
         {"I_U8 0", "I_POP", "I_U8 254", "I_POP", "I_CONST 0", "I_POP", "I_CONST 1", "I_POP", "I_CONST 2", "I_POP",
          "I_CONST 1"}},
        {"var v; v[\"k\"];", {"V_LOAD 0", "S_CONST 0", "V_TO_O", "O_GET"}},
        {"var v; v[0];", {"V_LOAD 0", "I_U8 0", "V_TO_A", "A_GET"}},
        {"object o; o[\"k\"] = 2;", {"O_LOAD 0", "S_CONST 0", "I_U8 2", "I_TO_V", "O_SET"}},
        {"var v; v[1] = \"s\";", {"V_LOAD 0", "I_U8 1", "V_TO_A", "S_CONST 0", "S_TO_V", "A_SET"}},
        {"object o = {a: 1, b: 2.5};",
         {"S_CONST 0", "I_U8 1", "I_TO_V", "S_CONST 1", "F_CONST 0", "F_TO_V", "O_NEW 2", "O_STORE 0"}},
        {"array a = []; a.length;", {"A_NEW 0", "A_STORE 0", "A_LOAD 0", "A_LEN"}},
        {"string s; s.length;", {"S_LOAD 0", "S_LEN"}},
        {"bool a; bool b; a != b;", {"B_LOAD 0", "B_LOAD 1", "B_EQ", "B_NOT"}},
        {"var v; JsonStringify(v); JsonParse(\"[]\");", {"V_LOAD 0", "V_TO_JSON", "S_POP", "S_CONST 0", "S_PARSE_JSON"}},
        {"const V = null; var v = V;", {"V_NULL", "V_STORE 0"}},
        {"0.0; -0.0;", {"F_CONST 0", "F_POP", "F_CONST 1"}},
    };
    // The whole listing is compared, so an extra or a missing instruction fails the row just as a
    // wrong operand does.
    for (const auto& [source, code] : cases) EXPECT_EQ(CodeOf(*Compiler::FromSource(source)), code) << source;
}

TEST(CompilerCode, PoolsAndCalleeTables) {
    const FunctionPtr literals = Compiler::FromSource("0; 255; 1000; -1; 1000; 1.5; 1.5; \"a\"; \"a\";");
    // An assertion rather than an expectation, because the following lines dereference consts.
    ASSERT_TRUE(literals->consts);
    // Entries stand in order of first use and the second 1000 adds none. 0 is absent because I_U8
    // carries it in the code.
    EXPECT_EQ(literals->consts->i, (std::vector<std::int32_t>{255, 1000, -1}));
    EXPECT_EQ(literals->consts->f, (std::vector<float>{1.5f}));
    EXPECT_EQ(literals->consts->s.size(), 1u);

    const FunctionPtr module = Compiler::FromSource("int f() { return 1; } f();");
    // The declaration of f adds nothing to the module's own code; f only occupies entry 0 of the
    // callee table, which is the operand of CALL.
    EXPECT_EQ(CodeOf(*module), (Code{"CALL 0"}));
    ASSERT_EQ(module->functions.size(), 1u);
    EXPECT_EQ(module->functions[0]->name, "f");
    EXPECT_EQ(CodeOf(*module->functions[0]), (Code{"I_U8 1", "RETURN"}));
    // With all three pools empty no constant block is attached: the 1 that f returns is an I_U8
    // operand, and it belongs to f's code anyway.
    EXPECT_FALSE(module->consts);
    // Both calls share callee entry 0. The first result is popped because another statement
    // follows; the last one stays.
    EXPECT_EQ(CodeOf(*Compiler::FromSource("int f() { return 1; } f(); f();")), (Code{"CALL 0", "I_POP", "CALL 0"}));

    const FunctionPtr imports = Compiler::FromSource("import void g(); g();");
    ASSERT_EQ(imports->functions.size(), 1u);
    // An imported function takes a callee entry like a declared one but has no code of its own.
    EXPECT_FALSE(imports->functions[0]->op);
    EXPECT_FALSE(imports->consts);
    EXPECT_EQ(imports->name, "__module");
    EXPECT_EQ(*imports->localCounts, (TypeCounts{}));

    // Builds 257 assignments of the distinct values 1000 to 1256. They are too large for I_U8, so
    // each needs a pool entry, and the 257th no longer fits an index of one byte.
    const std::string pool = "int x; " + [] {
        std::string s;
        for (int k = 0; k < 257; ++k) s += "x = " + std::to_string(1000 + k) + "; ";
        return s;
    }();
    EXPECT_EQ(ErrorOf([&] { (void)Compiler::FromSource(pool); }), "Too many int constants in one function (at most 256)");
}

TEST(CompilerCode, BranchSizesAtTheirLimits) {
    // A then-part of 256 bytes (64 stores of 4 bytes) compiles with operand 255; one byte more fails.
    const FunctionPtr fits = Compiler::FromSource("int x; bool c; if (c) {" + Repeat("x = 1;", 64) + "}");
    EXPECT_EQ(CodeOf(*fits)[1], "IF 255");
    // 63 stores give 252 bytes, "true;" with its pop adds 2 and "c;" with its pop adds 3. That is
    // 257 bytes, which would need operand 256.
    EXPECT_EQ(ErrorOf([] { (void)Compiler::FromSource("int x; bool c; if (c) {" + Repeat("x = 1;", 63) + "true; c; }"); }),
              "'if' case size out of range.");
    EXPECT_EQ(ErrorOf([] {
                  (void)Compiler::FromSource("int x; bool c; if (c) x = 2; else {" + Repeat("x = 1;", 63) + "true; c; }");
              }),
              "'else' case size out of range.");
    // The loop's IF skips body, step and CONTINUE: at most 256 bytes of them.
    const FunctionPtr loop = Compiler::FromSource("bool c; int x; for (; true ;) {" + Repeat("x = 1;", 63) + "true; }");
    // The skipped part is 252 bytes of stores, 2 for "true;" with its pop and 2 for CONTINUE: 256
    // bytes, hence operand 255. CONTINUE goes back over the 1-byte condition, the 2-byte IF and
    // the 254-byte body, 257 bytes, and its operand is 5 less: 252.
    EXPECT_EQ(CodeOf(*loop)[1], "IF 255");
    EXPECT_EQ(CodeOf(*loop).back(), "CONTINUE 252");
    EXPECT_EQ(ErrorOf([] { (void)Compiler::FromSource("bool c; int x; for (; true ;) {" + Repeat("x = 1;", 63) + "c; }"); }),
              "'for' block size out of range.");
    // CONTINUE reaches back over condition, body and step: at most 258 bytes of them.
    const std::string condition = "!c" + Repeat(" & c", 84);  // 255 bytes
    // The body is "true;" with its pop, 2 bytes. Going back over 255 bytes of condition, 2 of IF
    // and 2 of body makes 259, less 5 is 254. The 4-byte store in the failing twin below would
    // make it 256, although the forward IF of that loop is still short.
    const FunctionPtr wide = Compiler::FromSource("bool c; int x; for (; " + condition + " ;) true;");
    EXPECT_EQ(CodeOf(*wide).back(), "CONTINUE 254");
    EXPECT_EQ(ErrorOf([&] { (void)Compiler::FromSource("bool c; int x; for (; " + condition + " ;) x = 1;"); }),
              "'for' block size out of range.");
    // The range has a lower end as well: with the constant-false body gone, only the 1-byte
    // condition and the 2-byte IF lie before CONTINUE, fewer than the 5 bytes its operand is
    // counted from.
    EXPECT_EQ(ErrorOf([] { (void)Compiler::FromSource("int x; for (; true ;) if (false) x = 1;"); }),
              "'for' block size out of range.");
}

TEST(CompilerErrors, Texts) {
    // Pins the wording and also what counts as an error. An empty then-part fails because skipping
    // 0 bytes would need operand -1. A void function may contain "return 1;", and only the use of
    // its result fails. A closing expression statement acts as the return value, so "object o; o;"
    // in an int function is a conversion error.
    const std::pair<const char*, const char*> cases[] = {
        {"object o = 5;", "Can't convert type from Int to Object."},
        {"array a; int n = a;", "Can't convert type from Array to Int."},
        {"int x; int y; x = y = 1;", "Can't convert a void expression to type Int"},
        {"void f() { return 1; } int x = f();", "Can't convert a void expression to type Int"},
        {"int f(int a) { return a; } f(1, 2);", "ArgumentError: 'f' called with wrong number of arguments."},
        {"int n; n();", "TypeError: 'n' is not a function."},
        {"const N = 1; N();", "TypeError: 'N' is not a function."},
        {"int f() { return 1; } f;", "TypeError: 'f' is a function and has no value."},
        {"bool c; if (c) {}", "'if' case size out of range."},
        {"bool c; int x; if (c) x = 1; else {}", "'else' case size out of range."},
        {"int x; if (x) x = 1;", "'if' on a non bool value"},
        {"var v; if (v) v = 1;", "'if' on a non bool value"},
        {"int x; for (;;) x = 1;", "'for' condition is a non bool value"},
        {"int x; for (; x ;) x = 1;", "'for' condition is a non bool value"},
        {"var v; v[1.5];", "TypeError: Cannot index an expression of type Var with an expression of type Float"},
        {"\"abc\"[0];", "TypeError: Cannot index an expression of type String with an expression of type Int"},
        {"object o; o[1];", "TypeError: An expression of type 'object' can only be indexed with a string."},
        {"array a; a[\"k\"] = 1;", "TypeError: An expression of type 'array' can only be indexed with an int."},
        {"var v; v.x;", "Not yet implemented: AST_MEMBER"},
        {"array a; a.count;", "Not yet implemented: AST_MEMBER"},
        {"break;", "Not yet implemented: AST_BREAK"},
        {"continue;", "Not yet implemented: AST_CONTINUE"},
        {"const V = null; V = 1;", "Bad LHS type for assignment operation."},
        {"int f() { object o; return o; }", "Can't convert type from Object to Int."},
        {"int f() { object o; o; }", "Can't convert type from Object to Int."},
        // Of several faults the passes' order decides: parsing, then folding, then compiling,
        // the functions' before the module's.
        {"int z = 1 / 0; int b = ;", "Unexpected terminator (mismatched braces?)"},
        {"int f() { return 1; } int y = f; int z = 1 / 0;", "Integer division by zero"},
        {"int y = 1 / 0; int f() { return \"abc\" as int; }", "Can't convert the string \"abc\" to int"},
        {"int n; n(); int f() { object o; return o; }", "Can't convert type from Object to Int."},
        {"int n; n(); int f() { return 1; }", "TypeError: 'n' is not a function."},
    };
    // The call sits in a lambda so that ErrorOf can run it and hand back the message.
    for (const auto& [source, message] : cases)
        EXPECT_EQ(ErrorOf([&] { (void)Compiler::FromSource(source); }), message) << source;
}

TEST(CompilerRuns, ProgramsGiveTheirResults) {
    using Lines = std::vector<std::string>;
    // Expected values come from running the scripts, so they pin semantics that a listing can't
    // show. Casting to int rounds a half to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // Reading a[7] from a 3-element array yields null, printed as an empty line, while storing to
    // a[4] fills index 3 with null. An unset string has length 0, yet differs from "" and becomes
    // null in JSON.
    const std::pair<const char*, Lines> cases[] = {
        {"import void out(var); out(2 * 3 + 4); out(7 / 2); out(7.0 / 2.0); out(\"a\" + \"b\");", {"10", "3", "3.5", "ab"}},
        {"import void out(var); int i; int x; for (i = 0; i < 3; i = i + 1) x = x + i; out(x); out(i);", {"3", "3"}},
        {"import void out(var); int add(int a, int b) { return a - b; } out(add(10, 3));", {"7"}},
        // Every call starts from fresh locals, however often the function ran before.
        {"import void out(var); int f(bool c) { int x; string s; if (c) x = 5; if (c) s = \"set\"; return x + (s.length as int); } "
         "out(f(true)); out(f(false));",
         {"8", "0"}},
        {"import void out(var); int f(int a, string s, int b) { return a * 10 + b; } out(f(1, \"xy\", 3));",
         {"13"}},
        {"import void out(var); bool c = true; if (c) out(1); else out(2); if (!c) out(3); else out(4);", {"1", "4"}},
        {"import void out(var); array a = [1, \"two\", 3.5]; out(a.length); out(a[1]); out(a[7]); a[4] = true; "
         "out(JsonStringify(a));",
         {"3", "two", "", "[1,\"two\",3.5,null,true]"}},
        {"import void out(var); object o = {a: 1}; o[\"b\"] = [2]; out(o.a); out(JsonStringify(o)); out(o[\"zz\"]);",
         {"1", "{\"a\":1,\"b\":[2]}", ""}},
        {"import void out(var); var v = JsonParse(\"[10, 20]\"); int n = v[1]; out(n + 1); out(JsonStringify(v));",
         {"21", "[10,20]"}},
        {"import void out(var); var v = 5; float f = v; string s = v; out(f / 2.0); out(s + \"!\");", {"2.5", "5!"}},
        {"import void out(var); out(\"12\" as int + 1); out(2.5 as int); out(3.5 as int); out(1 as bool);",
         {"13", "2", "4", "True"}},
        {"import void out(var); string s; out(s.length); out(s == \"\"); out(JsonStringify(s));", {"0", "False", "null"}},
        {"import void out(var); const V = null; const N = 4; out(V); out(N * N);", {"", "16"}},
        {"import void out(var); int f() { 5; } out(f() + 1);", {"6"}},
        // A non-void function that ends without a value gives its type's default; returns convert.
        {"import void out(var); int f(bool c) { if (c) return 7; } out(f(false)); out(f(true));", {"0", "7"}},
        {"import void out(var); float f() { return 2; } out(f() / 4.0);", {"0.5"}},
        {"import void out(var); string f() { int x; x = 1; } out(f() + \"|\");", {"|"}},
        {"import void out(var); var f() { return 3; } out(f());", {"3"}},
        // A void function leaves nothing behind, even called in a loop past the stack size.
        {"import void out(var); import int one(); void g() { import int one(); one(); return one(); } int i; "
         "for (i = 0; i < 40; i = i + 1) g(); out(i);",
         {"40"}},
        // A braced body pops what its statements leave, like a bare statement would.
        {"import void out(var); int f(bool c) { import int one(); if (c) { one(); } return 5; } out(10 + f(true));",
         {"15"}},
        {"import void out(var); import int one(); int i; for (i = 0; i < 100; i = i + 1) { one(); } out(i);", {"100"}},
    };
    for (const auto& [source, lines] : cases) EXPECT_EQ(Outputs(source), lines) << source;
}

TEST(CompilerRuns, RunFailures) {
    // These scripts compile, and fail only while running. The divisor z is a variable, so folding
    // can't see the zero; -2147483647 - 1 divided by -1 would be 2147483648, one above the largest
    // int. "as var" puts off the string conversion until the store to n. The long array literal
    // pushes its items before the array is built, so it can exceed the 32 Var values the stack
    // takes.
    const std::pair<const char*, const char*> cases[] = {
        {"int z; int q = 1 / z;", "Integer division by zero"},
        {"int m = -2147483647 - 1; int n = -1; int q = m / n;", "Integer division overflow"},
        {"array a = []; a[2000000000] = 1;", "A_SET index 2000000000 is too far past the end of an array of 0"},
        {"array a = [1]; a[0] = a; string s = JsonStringify(a);", "JsonStringify: the value contains itself"},
        {"int n = \"x\" as var;", "Can't convert the string \"x\" to int"},
        {"float f = 3000000000.0; int n = f;", "Can't convert float value to int (out of range)"},
        {"import int missing(); missing();", "Failed to invoke BriskoScrip function: missing"},
        {"int i; for (i = 0; i < 1000; i = i + 1) {}", "script failed to halt"},
        {"var v = [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1];",
         "Stack overflow: more than 32 Var values"},
    };
    for (const auto& [source, message] : cases) EXPECT_EQ(ErrorOf([&] { (void)Outputs(source); }), message) << source;
}
