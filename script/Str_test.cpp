#include "script/Str.h"

#include <gtest/gtest.h>

#include "script/testing/ScriptTesting.h"

using namespace BriskoScript;

TEST(Str, Utf8RoundTripCountsUtf16Units) {
    const std::string text = "é€😀";  // 2-, 3- and 4-byte sequences
    const Str s = Str::FromUtf8(text);
    EXPECT_EQ(s.Length(), 4u);  // the emoji takes a surrogate pair
    EXPECT_EQ(s.ToUtf8(), text);
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b\xC3"), u"a\uFFFDb\uFFFD");    // stray and cut-off bytes
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");           // an overlong form is no character
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // a lone surrogate
}

TEST(Str, NullIsNotEmpty) {
    EXPECT_TRUE(Str().IsNull());
    EXPECT_FALSE(Str(u"").IsNull());
    EXPECT_FALSE(Str() == Str(u""));
    EXPECT_TRUE(Str() == Str());
    EXPECT_EQ(Str().Length(), 0u);
    EXPECT_EQ(Str().ToUtf8(), "");
}

TEST(Str, SourceTextIsUtf8) {
    using BriskoScript::testing::Outputs;
    EXPECT_EQ(Outputs("import void out(var); string s = \"é😀\"; out(s.length); out(s + \"!\");"),
              (std::vector<std::string>{"3", "é😀!"}));
}
