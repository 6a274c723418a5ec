/*
 * Checks the connected hooks from end to end: calls on Global go through the bridge and arrive at
 * the simulated desktop, which records shares and minimising for the tests to read.
 */
#include "core/PlatformConnection.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/Global.h"
#include "platform/Desktop.h"
#include "platform/PlatformTestSupport.h"

namespace {

class PlatformConnection : public platform::testing::PlatformTest {
protected:
    PlatformConnection() {
        // Replaces the opener with one that only reports success, so a share opens nothing on the
        // machine running the tests.
        platform->desktop().SetOpener([](const std::string&) { return true; });
        ConnectGlobalToPlatform();
    }
    // The hooks are static and need the platform. This body runs before the base class is
    // destroyed, so they are cleared while the platform still exists.
    ~PlatformConnection() override { Global::services = {}; }
};

TEST_F(PlatformConnection, SharesReachTheDesktopAsTextOrImage) {
    Global::Share(nullptr, "My run", "Watch this", "");
    const auto image = dir / "photo.jpg";
    std::ofstream(image) << "jpeg";
    Global::Share(nullptr, "Photo", "Look", image.string());
    const auto shares = platform->desktop().shares();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].mimeType, "text/plain");
    EXPECT_EQ(shares[0].subject, "My run");
    EXPECT_EQ(shares[0].text, "Watch this");
    // The type follows from the ".jpg" file; the first share had no file and went out as plain
    // text.
    EXPECT_EQ(shares[1].mimeType, "image/jpeg");
    EXPECT_EQ(shares[1].imagePath, image.string());
}

TEST_F(PlatformConnection, QuitGoesHomeAndTheDesktopIsNoTelevision) {
    Global::AndroidQuit();
    EXPECT_EQ(platform->desktop().minimiseCount(), 1);
    EXPECT_FALSE(Global::services.isTelevision());
}

} // namespace
