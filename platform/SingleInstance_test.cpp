/*
 * Checks the single-game rule with several instances inside one process, which works because
 * ownership depends on the socket name, not on the process.
 */
#include "platform/SingleInstance.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
    // The process id keeps parallel test runs apart. The folder is never created, since only its
    // path matters here.
    return fs::temp_directory_path() / ("single-instance-" + std::to_string(getpid()) + "-" + name);
}

TEST(SingleInstance, ALaterLaunchHandsItsLinkToTheGameOfTheSameFolder) {
    platform::SingleInstance game(Folder("a"));
    ASSERT_TRUE(game.primary());
    EXPECT_TRUE(game.Poll().empty());

    platform::SingleInstance later(Folder("a"));
    EXPECT_FALSE(later.primary());
    EXPECT_TRUE(later.otherRunning());
    EXPECT_TRUE(later.HandOver("zorbiskater://replay/R1"));
    EXPECT_TRUE(later.HandOver(""));
    // A link with a line break or past the limit is not sent at all.
    EXPECT_FALSE(later.HandOver("zorbiskater://replay/R1\nzorbiskater://replay/R2"));
    // Exactly at the limit, so the added newline would exceed it.
    EXPECT_FALSE(later.HandOver(std::string(platform::SingleInstance::kMaxMessage, 'a')));
    // The empty link counts as a message of its own, and both arrive in sending order.
    EXPECT_EQ(game.Poll(), (std::vector<std::string>{"zorbiskater://replay/R1", ""}));
    EXPECT_TRUE(game.Poll().empty());

    // Another data folder is another game.
    platform::SingleInstance other(Folder("b"));
    EXPECT_TRUE(other.primary());
}

TEST(SingleInstance, TheNameIsFreeAgainOnceTheGameHasEnded) {
    {
        platform::SingleInstance game(Folder("c"));
        ASSERT_TRUE(game.primary());
    }
    // Built after the inner scope has closed the first socket, which releases the name.
    platform::SingleInstance next(Folder("c"));
    EXPECT_TRUE(next.primary());
}

}  // namespace
