/*
 * Pins down the JSON writer and reader by comparing exact output texts, the types held in parsed
 * vars and the error messages that ErrorOf picks up. Input and expected text stand side by side as
 * literals, so a change of format or wording shows up here.
 */
#include "script/Json.h"

#include <gtest/gtest.h>

#include "script/testing/ScriptTesting.h"

using namespace BriskoScript;
using BriskoScript::testing::ErrorOf;

TEST(Json, WritesValuesInKeyOrder) {
    Object o = NewObject();
    // The key z goes in before a and comes first in the expected text: key order is the order of
    // insertion, not the alphabet.
    o->Set(u"z", Var(1));
    // As a double this float would print as 0.10000000149011612; the expected 0.1 shows that a
    // float is written with its own shortest digits.
    o->Set(u"a", Var(0.1f));
    Array list = NewArray();
    list->items = {Var(), Var(true), Var(Str(u"q\"é")), Var(std::int64_t{1} << 40), Var(2.5)};
    o->Set(u"list", Var(list));
    o->Set(u"z", Var(Str()));  // replacing keeps the position
    EXPECT_EQ(JsonStringify(Var(o)).ToUtf8(), "{\"z\":null,\"a\":0.1,\"list\":[null,true,\"q\\\"é\",1099511627776,2.5]}");
    EXPECT_EQ(JsonStringify(Var()).ToUtf8(), "null");
    // JSON has no notation for infinity, so null is written in its place.
    EXPECT_EQ(JsonStringify(Var(std::numeric_limits<float>::infinity())).ToUtf8(), "null");
}

TEST(Json, ReadsNumbersAsIntegersOrDoubles) {
    const Var v = JsonParse(Str(u"{\"b\": [1, -2, 2.5, 18446744073709551615, \"s\", false, null], \"a\": {}}"));
    const Object& o = std::get<Object>(v);
    ASSERT_EQ(o->Entries().size(), 2u);
    EXPECT_EQ(o->Entries()[0].first, u"b");
    const Array& a = std::get<Array>(*o->Find(u"b"));
    EXPECT_EQ(std::get<std::int64_t>(a->items[0]), 1);
    EXPECT_EQ(std::get<std::int64_t>(a->items[1]), -2);
    EXPECT_EQ(std::get<double>(a->items[2]), 2.5);
    // 18446744073709551615 is 2^64 - 1, which does not fit an int64, so the reader falls back to
    // double.
    EXPECT_TRUE(std::holds_alternative<double>(a->items[3]));
    EXPECT_EQ(std::get<Str>(a->items[4]), Str(u"s"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a->items[6]));
    EXPECT_EQ(VarToStr(Var(std::get<double>(a->items[2]))), Str(u"2.5"));
}

TEST(Json, FailuresAreCleanErrors) {
    Array self = NewArray();
    self->items.push_back(Var(self));
    EXPECT_EQ(ErrorOf([&] { (void)JsonStringify(Var(self)); }), "JsonStringify: the value contains itself");
    // Empties the array so that it no longer holds itself.
    self->items.clear();
    // The same array twice side by side is no cycle.
    Array inner = NewArray();
    Array outer = NewArray();
    outer->items = {Var(inner), Var(inner)};
    EXPECT_EQ(JsonStringify(Var(outer)).ToUtf8(), "[[],[]]");
    EXPECT_EQ(ErrorOf([] { (void)JsonParse(Str()); }), "JsonParse: the text is null");
    // 300 levels exceed kMaxJsonDepth (256), and the brackets balance, so depth is the one thing
    // wrong with this text.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    EXPECT_EQ(ErrorOf([&] { (void)JsonParse(Str::FromUtf8(deep)); }), "JsonParse: nesting too deep");
    EXPECT_NE(ErrorOf([] { (void)JsonParse(Str(u"[1,")); }).find("JsonParse: invalid JSON text"), std::string::npos);
}
