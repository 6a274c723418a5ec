/*
 * Runs a table of format texts and shown texts through PatternOf and Matches together, covering
 * exact texts, filled and empty placeholders, texts in another language and formats too short to
 * judge.
 */
#include "ShownTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownTexts, EnglishIsRecognisedWithItsPlaceholdersFilled) {
    const struct {
        const char* format;
        const char* shown;
        bool english;
    } cases[] = {
        {"Play", "Play", true},
        {"Play", "Play!", false},
        {"Best: {0}", "Best: 1234m", true},
        {"Best: {0}", "Record : 1234 m", false},
        {"x{0} Combo", "x3 Combo", true},
        {"Beat {0}'s ghost!", "Beat 's ghost!", true},
        {"{0} wins! Try again?", "Ann wins! Try again?", true},
        {"{0} coins till the {1:N0} prize", "50 coins till the 1,000 prize", true},
        {"{0} coins till the {1} prize", "50 coins till the prize", false},
        {"Level {0}", "Niveau 2", false},
        {"{0}m", "12m", false},   // too few letters to tell a language by
        {"+{0}", "+5", false},
    };
    for (const auto& c : cases) {
        // All cases share one EXPECT line, so the trace names the format and the shown text of the
        // one that failed.
        SCOPED_TRACE(std::string(c.format) + " / " + c.shown);
        EXPECT_EQ(ShownTexts::Matches(ShownTexts::PatternOf("k", c.format), c.shown), c.english);
    }
}

} // namespace
