/*
 * Pins down which parts of a parsed tree Optimize turns into literals, which it leaves alone and
 * which errors surface on the way. Folded parses and optimizes one script text and returns the
 * tree as text, which the table-driven tests compare with an expected tree or, through ErrorOf,
 * check for an error message. The last test skips the parser and works directly on nodes from an
 * AstArena.
 */
#include "script/AstArena.h"

#include <gtest/gtest.h>

#include "script/Parser.h"
#include "script/testing/ScriptTesting.h"

using namespace BriskoScript;
using BriskoScript::testing::ErrorOf;
using BriskoScript::testing::TreeText;

namespace {

// A failure in parsing and one in optimizing leave through the same call, so a caller can't tell
// which step raised it.
std::string Folded(const std::string& source) {
    Parser parser;
    parser.TokenizeSource(Utf8ToUtf16(source));
    AstNodePtr body = parser.ParseStatementList();
    body->Optimize(*parser.scope);
    return TreeText(body);
}

}  // namespace

// Int results wrap at 32 bits and division rounds toward zero, so 7 / -2 is -3. Constant parts
// fold inside trees that stay: a + 2 * 3 becomes (I_ADD a 6). An if with a constant condition is
// replaced by the branch taken, or by an empty node when there is none. Some constant inputs keep
// their node: an array's length, a conversion to var and JsonParse of valid text.
TEST(Folding, ConstantSubtreesBecomeLiterals) {
    const std::pair<const char*, const char*> cases[] = {
        {"2 * 3 + 4;", "(AST_BLOCK 10)"},
        {"\"ab\" + \"c\";", "(AST_BLOCK \"abc\")"},
        {"\"abc\".length;", "(AST_BLOCK 3)"},
        {"-5;", "(AST_BLOCK -5)"},
        {"2147483647 + 1;", "(AST_BLOCK -2147483648)"},
        {"7 / -2;", "(AST_BLOCK -3)"},
        {"(1 + 2) == 3;", "(AST_BLOCK true)"},
        {"!true;", "(AST_BLOCK false)"},
        {"1.5 < 2.0;", "(AST_BLOCK true)"},
        {"[1, 2].length;", "(AST_BLOCK (A_LEN (A_NEW 1 2)))"},
        {"[1 + 1];", "(AST_BLOCK (A_NEW 2))"},
        {"object o; o.key;", "(AST_BLOCK (AST_ELEMENT o \"key\"))"},
        {"var v; v.key;", "(AST_BLOCK (AST_MEMBER v \"key\"))"},
        {"array a; a.count;", "(AST_BLOCK (AST_MEMBER a \"count\"))"},
        {"int a; if (true) a = 1; else a = 2;", "(AST_BLOCK (V_STORE a 1))"},
        {"int a; if (false) a = 1;", "(AST_BLOCK ())"},
        {"int a; if (1 < 2) a = 1 + 1;", "(AST_BLOCK (V_STORE a 2))"},
        {"bool c; int a; if (c) a = 2 * 2;", "(AST_BLOCK (IF (V_STORE a 4) _ c))"},
        {"1 as float;", "(AST_BLOCK 1f)"},
        {"\"12\" as int;", "(AST_BLOCK 12)"},
        {"2.5 as int;", "(AST_BLOCK 2)"},
        {"true as string;", "(AST_BLOCK \"True\")"},
        {"5 as var;", "(AST_BLOCK (AST_AS:Var 5))"},
        {"JsonStringify(5);", "(AST_BLOCK \"5\")"},
        {"JsonStringify(\"a\" + \"b\");", "(AST_BLOCK \"\"ab\"\")"},
        {"JsonParse(\"5\");", "(AST_BLOCK (S_PARSE_JSON \"5\"))"},
        {"int x; x = 1 + 2;", "(AST_BLOCK (V_STORE x 3))"},
        {"import void f(int); f(1 + 2);", "(AST_BLOCK (CALL f 3))"},
        {"return 2 * 2;", "(AST_BLOCK (RETURN 4))"},
        {"int a; a + 2 * 3;", "(AST_BLOCK (I_ADD a 6))"},
        {"int a; 2 * 3 + a;", "(AST_BLOCK (I_ADD 6 a))"},
        {"const N = 3; N * 2;", "(AST_BLOCK 6)"},
        {"const S = \"x\"; S + S;", "(AST_BLOCK \"xx\")"},
        {"int i; for (i = 1 + 1; i < 2 + 2; i = i + 1) i = 3 * 3;",
         "(AST_BLOCK (AST_FOR (V_STORE i 2) (I_LT i 4) (V_STORE i (I_ADD i 1)) (V_STORE i 9)))"},
    };
    for (const auto& [source, tree] : cases) EXPECT_EQ(Folded(source), tree) << source;
}

// These must fail without running, since Folded never executes the script. JsonParse of broken
// text raises its error here although valid text is left unfolded. The expected message includes
// the JSON library's own wording, so a change there breaks the case.
TEST(Folding, Failures) {
    const std::pair<const char*, const char*> cases[] = {
        {"int a; if (1) a = 1;", "can't branch on non boolean value"},
        {"const N = 3; N = 4;", "Bad LHS type for assignment operation."},
        {"1 / 0;", "Integer division by zero"},
        {"\"x\" as int;", "Can't convert the string \"x\" to int"},
        {"JsonParse(\"{\");", "JsonParse: invalid JSON text: [json.exception.parse_error.101] parse error at line 1, "
                              "column 2: syntax error while parsing object key - unexpected end of input; "
                              "expected string literal"},
    };
    for (const auto& [source, message] : cases) EXPECT_EQ(ErrorOf([&] { Folded(source); }), message) << source;
}

TEST(Folding, NodeOperations) {
    AstArena arena;
    AstNodePtr sum = arena.Binary(ValueType::Int, Op::I_ADD, arena.Int(1), arena.Int(2));
    AstNodePtr copy = arena.New();
    copy->Copy(*sum);
    EXPECT_EQ(copy->sub[0], sum->sub[0]);  // children shared, not copied
    // The condition is the first argument here but prints last, after the null else child, which
    // prints as _.
    AstNodePtr ternary = arena.Ternary(ValueType::Void, Op::IF, arena.Bool(true), arena.Int(1), nullptr);
    EXPECT_EQ(TreeText(ternary), "(IF 1 _ true)");
    EXPECT_EQ(ErrorOf([&] { sum->ExpectResult(ValueType::String); }), "TypeError: expected String, not Int");
    // Set before Clear to show that it survives: the node prints as empty yet i is still 9, so
    // code reusing a cleared node can't count on a zero there.
    sum->i = 9;
    sum->Clear();
    EXPECT_EQ(TreeText(sum), "()");
    EXPECT_EQ(sum->i, 9);
    EXPECT_FALSE(sum->IsReference());
}
