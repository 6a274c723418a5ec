/*
 * Checks the front end from outside: source text goes in, and the token list, the printed syntax
 * tree, the scope contents or the error text is compared with what is expected. Most tests are
 * tables of source and expected text, and each row is parsed by a fresh parser, so declarations in
 * one row can't leak into the next. The last test goes further and runs a long script, comparing
 * its output with a sum computed in C++. Trees and messages are compared whole, so a changed node
 * name or wording fails here.
 */
#include "script/Parser.h"

#include <gtest/gtest.h>

#include "script/testing/ScriptTesting.h"

using namespace BriskoScript;
using BriskoScript::testing::ErrorOf;
using BriskoScript::testing::TreeText;

namespace {

// The UTF-16 text needs a named variable because the tokens are views into it; each one is
// converted to its own UTF-8 string before that text goes away.
std::vector<std::string> Tokens(const std::string& source) {
    std::vector<std::string> out;
    const std::u16string text = Utf8ToUtf16(source);
    for (const std::u16string_view t : Parser::Tokenize(text)) out.push_back(Utf16ToUtf8(t));
    return out;
}

// The tree is turned into text while the parser is still alive, since its nodes sit in the
// parser's own arena and would be gone after the return.
std::string Parse(const std::string& source) {
    Parser parser;
    parser.TokenizeSource(Utf8ToUtf16(source));
    return TreeText(parser.ParseStatementList());
}

}  // namespace

TEST(Tokenizer, SplitsWordsNumbersStringsAndOperators) {
    using V = std::vector<std::string>;
    // Two-character comparisons stay whole, but there is no compound assignment: "+=" comes out as
    // "+" and "=". An underscore continues a word and can't start one, so "a_1" is one token while
    // "_b" is two. String tokens keep their quotes and may contain line breaks.
    EXPECT_EQ(Tokens("x<=y"), (V{"x", "<=", "y"}));
    EXPECT_EQ(Tokens("a+=1"), (V{"a", "+", "=", "1"}));
    EXPECT_EQ(Tokens("  \"a b\"  "), (V{"\"a b\""}));
    EXPECT_EQ(Tokens("12 1.5 1. a_1 _b"), (V{"12", "1.5", "1.", "a_1", "_", "b"}));
    EXPECT_EQ(Tokens("a!=b==c>=d!e"), (V{"a", "!=", "b", "==", "c", ">=", "d", "!", "e"}));
    EXPECT_EQ(Tokens("\"line\nbreak\";"), (V{"\"line\nbreak\"", ";"}));
    EXPECT_EQ(ErrorOf([] { (void)Parser::Tokenize(u"x = \"abc"); }), "mis-matched string quotes");
}

TEST(Parser, PrecedenceAndAssociativity) {
    // Equal levels group to the left, so 1 - 2 - 3 is (1 - 2) - 3. "^" shares its level with "|",
    // while "&" binds tighter than both. "as" sits between addition and equality: it converts the
    // whole of a + b, but only the b of a == b. The operators !=, <= and >= have no nodes of their
    // own; they become B_NOT around I_EQ, I_GT and I_LT.
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2 * 3;", "(AST_BLOCK (I_ADD 1 (I_MUL 2 3)))"},
        {"1 - 2 - 3;", "(AST_BLOCK (I_SUB (I_SUB 1 2) 3))"},
        {"int a; int b; bool c; a < b & c;", "(AST_BLOCK (B_AND (I_LT a b) c))"},
        {"bool x; int y; x == y < 3;", "(AST_BLOCK (B_EQ x (I_LT y 3)))"},
        {"bool p; bool q; bool r; p | q & r ^ p;", "(AST_BLOCK (B_XOR (B_OR p (B_AND q r)) p))"},
        {"int a; int b; a + b as float;", "(AST_BLOCK (AST_AS:Float (I_ADD a b)))"},
        {"int a; int b; a == b as int;", "(AST_BLOCK (I_EQ a (AST_AS:Int b)))"},
        {"int a; int b; a != b; a <= b; a >= b;",
         "(AST_BLOCK (B_NOT (I_EQ a b)) (B_NOT (I_GT a b)) (B_NOT (I_LT a b)))"},
        {"float f; -f * 2.0;", "(AST_BLOCK (F_MUL (F_NEG f) 2f))"},
        {"string s; s + \"x\" == \"ax\";", "(AST_BLOCK (S_EQ (S_ADD s \"x\") \"ax\"))"},
        {"array a; a[1 + 1];", "(AST_BLOCK (AST_ELEMENT a (I_ADD 1 1)))"},
    };
    // The source is streamed into the assertion so that a failure tells which row of the table
    // broke.
    for (const auto& [source, tree] : cases) EXPECT_EQ(Parse(source), tree) << source;
    // -a[0] negates the element, a var, so the operand check names Var.
    EXPECT_EQ(ErrorOf([] { Parse("array a; -a[0];"); }), "'-' operator used on Var");
}

TEST(Parser, Statements) {
    // In the printed trees "_" marks an absent child, and IF lists its condition last, after the
    // two branches. Declarations without a value, imports, functions and constants leave no node
    // in the block. A stray "}" ends the statement list quietly, so the x = 2 after it is never
    // parsed. Parameter lists and call arguments accept a trailing comma. JsonStringify wraps an
    // argument that isn't a var in a conversion to Var, and leaves a var as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"int x = 5;", "(AST_BLOCK (V_STORE x 5))"},
        {"int x;", "(AST_BLOCK)"},
        {"int x = x;", "(AST_BLOCK (V_STORE x x))"},
        {"bool c; if (c) c = false; else c = true;", "(AST_BLOCK (IF (V_STORE c false) (V_STORE c true) c))"},
        {"bool c; if (c) { c = false; }", "(AST_BLOCK (IF (AST_BLOCK (V_STORE c false)) _ c))"},
        {"int i; for (i = 0; i < 2; i = i + 1) i;",
         "(AST_BLOCK (AST_FOR (V_STORE i 0) (I_LT i 2) (V_STORE i (I_ADD i 1)) i))"},
        {"for (;;) 1;", "(AST_BLOCK (AST_FOR _ _ _ 1))"},
        {"int x; x = 1; } x = 2;", "(AST_BLOCK (V_STORE x 1))"},
        {"import int f(int, float,); f(1, 2.0,);", "(AST_BLOCK (CALL f 1 2f))"},
        {"var o = {a: 1, \"b c\": [], d: {}};", "(AST_BLOCK (V_STORE o (O_NEW \"a\" 1 \"b c\" (A_NEW) \"d\" (O_NEW))))"},
        {"var v; v.x;", "(AST_BLOCK (AST_MEMBER v \"x\"))"},
        {"JsonStringify(5); var v; JsonStringify(v); JsonParse(\"1\");",
         "(AST_BLOCK (V_TO_JSON (AST_AS:Var 5)) (V_TO_JSON v) (S_PARSE_JSON \"1\"))"},
        {"return 1;", "(AST_BLOCK (RETURN 1))"},
        {"break; continue;", "(AST_BLOCK (AST_BREAK) (AST_CONTINUE))"},
        {"true; false; null;", "(AST_BLOCK true false null)"},
        {"int add(int a, int b) { return a + b; } int z = add(1, 2) + 1;",
         "(AST_BLOCK (V_STORE z (I_ADD (CALL add 1 2) 1)))"},
        {"int f(int a,) { return a; }", "(AST_BLOCK)"},
        {"const N = 2 * 3; N;", "(AST_BLOCK N)"},
    };
    for (const auto& [source, tree] : cases) EXPECT_EQ(Parse(source), tree) << source;
}

TEST(Parser, ScopesAndDeclarations) {
    // The parser must outlive every check below: the module scope is reached through it, and the
    // folded value of N lives in its arena.
    Parser parser;
    parser.TokenizeSource(u"import float sqrt(float); const N = 2 * 3; int a; float b; int c; "
                          u"int add(int x, float y, int z) { int w; return x; }");
    (void)parser.ParseStatementList();
    const Scope& module = *parser.scope;
    // Slots are numbered separately for each type: the ints a and c get 0 and 1, and the float b
    // starts again at 0.
    EXPECT_EQ(module.Find(u"a")->index, 0);
    EXPECT_EQ(module.Find(u"c")->index, 1);
    EXPECT_EQ(module.Find(u"b")->index, 0);
    const Symbol* n = module.Find(u"N");
    // This stops the test when N is missing, because the lines below go through the pointer.
    ASSERT_TRUE(n && n->isConst);
    EXPECT_EQ(n->type, ValueType::Int);
    // The constant holds its folded value, 2 * 3 = 6, and takes no local slot, hence the index of
    // -1.
    EXPECT_EQ(n->ast->i, 6);
    EXPECT_EQ(n->index, -1);
    ASSERT_EQ(module.functions.size(), 2u);
    // An import has no scope or body, yet its parameters are still counted: one float for sqrt.
    EXPECT_EQ(*module.functions[0]->localCounts, (TypeCounts{0, 0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(module.functionScopes[0]);
    const Scope& add = *module.functionScopes[1];
    // Parameters and body variables draw on the same counters. The ints x, z and w take 0, 1 and 2
    // and the float y takes its own 0, which gives the counts 3 and 1 below.
    EXPECT_EQ(add.Find(u"z")->index, 1);
    EXPECT_EQ(add.Find(u"w")->index, 2);
    EXPECT_EQ(add.localCounts, (TypeCounts{0, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(module.functions[1]->arguments, (std::vector<ValueType>{ValueType::Int, ValueType::Float, ValueType::Int}));
}

TEST(Parser, ErrorTexts) {
    // Several rows fix rules that are easy to break. Array and object literals refuse the trailing
    // comma that calls accept. A function body sees neither the module's variables nor its own
    // function's name, because scopes are flat. The nesting rows use 300 levels against the limit
    // of 256, and a chain of 300 additions counts as well, since every "+" wraps the tree so far
    // into one more node.
    const std::pair<std::string, const char*> cases[] = {
        {"1 + 2.0;", "Mismatched types to operator: Int + Float"},
        {"\"a\" - \"b\";", "Bad LHS type for operator: -"},
        {"1 & 2;", "Bad LHS type for operator: &"},
        {"var a; a == a;", "Bad LHS type for operator: =="},
        {"!5;", "'!' operator used on Int"},
        {"-\"a\";", "'-' operator used on String"},
        {"void x;", "can't use 'void' as a variable type"},
        {"int x; int x;", "A variable named 'x' already exists in this scope."},
        {"int f() { return 1; } int f;", "A variable named 'f' already exists in this scope."},
        {"int f() { return 1; } int f() { return 2; }", "The name 'f' is already declared in this scope."},
        {"int y; const M = y;", "couldn't statically evaluate constant value for M"},
        {"const O = {};", "couldn't statically evaluate constant value for O"},
        {"[1, 2,];", "Unexpected token: ]"},
        {"var o = {a: 1,};", "Expected property name."},
        {"var o = {1: 1};", "Expected property name."},
        {"return;", "Unexpected terminator (mismatched braces?)"},
        {"x;", "Reference error: x is not defined"},
        {"int z; int f(int a) { return z; }", "Reference error: z is not defined"},
        {"int f(int a) { return f(a); }", "Reference error: f is not defined"},
        {"(1;", "Mismatched brackets"},
        {"1 2;", "Unexpected token: 2"},
        {"1 $ 2;", "Unexpected token: $"},
        {"int x; x = 1", "Expected ';'"},
        {"if (true)", "unexpected end of file"},
        {"{ 1;", "Expected '}'"},
        {"1 as void;", "Bad type for conversion: void"},
        {"1 as thing;", "Bad type for conversion: thing"},
        {"int f(void a) { return 1; }", "can't use 'void' as a parameter type"},
        {"import int f(;", "Expected type, got: ;"},
        {"(1)(2);", "Can only (currently) invoke function symbols."},
        {"var v; v.1;", "Expected an identifier"},
        {"JsonParse(5);", "TypeError: expected String, not Int"},
        {"99999999999;", "Integer literal out of range: 99999999999"},
        {"bool c; if (c) const N = 1;", "'if' needs a statement, not a declaration"},
        {"bool c; if (c) c = true; else import void f();", "'else' needs a statement, not a declaration"},
        {"int x = " + std::string(300, '(') + "1" + std::string(300, ')') + ";",
         "Source nested too deeply (more than 256 levels)"},
        {"int x = 1" + [] { std::string s; for (int k = 0; k < 300; ++k) s += " + 1"; return s; }() + ";",
         "Source nested too deeply (more than 256 levels)"},
        {std::string(300, '{') + std::string(300, '}'), "Source nested too deeply (more than 256 levels)"},
        {"1 +; \"no end", "mis-matched string quotes"},  // found before the parse error ahead of it
    };
    for (const auto& [source, message] : cases) EXPECT_EQ(ErrorOf([&] { Parse(source); }), message) << source;
    // Within the limit, deep sources parse, fold and compile.
    EXPECT_NO_THROW((void)Compiler::FromSource("int x = " + std::string(100, '(') + "1" + std::string(100, ')') + ";"));
}

TEST(Parser, LongSourcesAreReadInPieces) {
    // Thousands of tokens, so declarations and their look-ahead fall on every place of the
    // parser's token buffer; every one of them counts in the result.
    std::string source = "import void out(var); int s = 0;";
    // Each round adds 11 tokens, and each of the 29 rounds where k divides by 7 adds 22 more. With
    // the first and last statements that makes 2855 tokens, so the 256-token buffer is refilled
    // many times.
    for (int k = 0; k < 200; ++k) {
        const std::string n = std::to_string(k);
        source += "int v" + n + " = " + n + "; s = s + v" + n + ";";
        if (k % 7 == 0) source += "int f" + n + "(int a) { return a + " + n + "; } s = s + f" + n + "(1);";
    }
    source += "out(s);";
    int expected = 0;
    // A round adds k, and a function round adds f(1) = k + 1 as well: 19900 + 2871 = 22771 in
    // total. A token lost or read twice at a refill would change the sum or fail the parse.
    for (int k = 0; k < 200; ++k) expected += k + (k % 7 == 0 ? k + 1 : 0);
    EXPECT_EQ(BriskoScript::testing::Outputs(source), std::vector<std::string>{std::to_string(expected)});
}
