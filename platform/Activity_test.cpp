/*
 * Drives the activity, and the desktop, toast and vibration parts behind it, through Bridge calls
 * by class and method name, as a game would. The fixture swaps the desktop's opener for one that
 * notes each target in `opened` and reports success, so these tests check what would be opened
 * without launching a program. Other results are read back from the platform's own records, such
 * as its shares and vibration entries. The final test does without the fixture and calls the
 * system opener directly.
 */
#include "platform/Activity.h"

#include <fstream>

#include "platform/Desktop.h"
#include "platform/Intent.h"
#include "platform/PlatformTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ActivityTest : public testing::PlatformTest {
protected:
    ActivityTest() {
        platform->desktop().SetOpener([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    ObjectRef NewIntent(const char* action) { return Bridge::New("android.content.Intent", {std::string(action)}); }
    // Lets any BridgeException through to the caller, which ViewOpensOnlyWebAddresses relies on to
    // detect a refused address.
    void View(const std::string& address) {
        ObjectRef intent = NewIntent(intents::kActionView);
        Bridge::Call(intent, "setData", {ToObject(Bridge::CallStatic("android.net.Uri", "parse", {address}))});
        Bridge::Call(Activity(), "startActivity", {intent});
    }
    /// The share sheet as the game builds it: SEND, optional file through the provider, a chooser.
    void Share(const std::string& subject, const std::string& text, const std::string& imagePath) {
        ObjectRef activity = Activity();
        ObjectRef intent = NewIntent(intents::kActionSend);
        Bridge::Call(intent, "addFlags", {intents::kFlagNewDocument});
        // An empty path selects the text-only share; otherwise the file is turned into a provider
        // address and attached as the stream extra.
        if (imagePath.empty()) {
            Bridge::Call(intent, "setType", {std::string("text/plain")});
        } else {
            ObjectRef file = Bridge::New("java.io.File", {imagePath});
            ObjectRef uri = ToObject(Bridge::CallStatic("android.support.v4.content.FileProvider", "getUriForFile",
                                                        {activity, std::string("com.zorbi.skater.provider"), file}));
            Bridge::Call(intent, "addFlags", {std::int32_t{0x80001}});
            Bridge::Call(intent, "setType", {std::string("image/jpeg")});
            Bridge::Call(intent, "putExtra", {std::string(intents::kExtraStream), uri});
        }
        Bridge::Call(intent, "putExtra", {std::string(intents::kExtraText), text});
        Bridge::Call(intent, "putExtra", {std::string(intents::kExtraSubject), subject});
        // Only the chooser is started, so the share tests also show that the desktop finds the
        // SEND intent wrapped inside it. The empty value is the chooser's title.
        ObjectRef chooser = ToObject(Bridge::CallStatic("android.content.Intent", "createChooser", {intent, Value{}}));
        Bridge::Call(activity, "startActivity", {chooser});
    }
    std::vector<std::string> opened;
};

TEST_F(ActivityTest, FoldersAreSubfoldersOfTheApplicationFolders) {
    ObjectRef activity = Activity();
    // Takes two calls: the activity returns a File object, which is then asked for its path.
    auto path = [&](const char* method) {
        return fs::path(ToString(Bridge::Call(ToObject(Bridge::Call(activity, method)), "getAbsolutePath")));
    };
    EXPECT_EQ(path("getFilesDir"), engine::Application::persistentDataPath() / "files");
    EXPECT_EQ(path("getCacheDir"), engine::Application::temporaryCachePath() / "app");
    EXPECT_EQ(path("getExternalCacheDir"), engine::Application::temporaryCachePath() / "external");
    // Nothing in the test makes this folder, so it passes only if the getter creates it.
    EXPECT_TRUE(fs::is_directory(path("getFilesDir")));
    EXPECT_EQ(ToString(Bridge::Call(activity, "getPackageName")), "com.zorbi.skater");
}

TEST_F(ActivityTest, TheLocaleIsTheSessionsLocale) {
    ObjectRef locale = ToObject(Bridge::CallStatic("java.util.Locale", "getDefault"));
    // Compared with the engine's own values instead of fixed text, so the test doesn't depend on
    // the locale of the machine.
    EXPECT_EQ(ToString(Bridge::Call(locale, "getLanguage")), engine::Application::systemLanguage());
    EXPECT_EQ(ToString(Bridge::Call(locale, "getCountry")), engine::Application::systemCountry());
}

TEST_F(ActivityTest, TheDesktopIsNeverATelevision) {
    ObjectRef activity = Activity();
    // Read through the Context class instead of written out, which also checks that the constant
    // and getSystemService agree on the name.
    const std::string service = ToString(Bridge::GetStatic("android.content.Context", "UI_MODE_SERVICE"));
    ObjectRef uiMode = ToObject(Bridge::Call(activity, "getSystemService", {service}));
    EXPECT_NE(ToInt(Bridge::Call(uiMode, "getCurrentModeType")),
              ToInt(Bridge::GetStatic("android.content.res.Configuration", "UI_MODE_TYPE_TELEVISION")));
    ObjectRef pm = ToObject(Bridge::Call(activity, "getPackageManager"));
    // A game can look for a television by UI mode or by this feature, so both routes have to say
    // no.
    EXPECT_FALSE(ToBool(Bridge::Call(pm, "hasSystemFeature", {std::string("android.software.leanback")})));
}

TEST_F(ActivityTest, ShareWritesTextSubjectAndImageToAShareFolder) {
    const fs::path image = dir / "photo.jpg";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Share needs the file.
    std::ofstream(image) << "jpeg bytes";
    Share("My replay", "Watch this https://example.com/r/1", image.string());
    Share("Only text", "hello", "");

    const auto shares = platform->desktop().shares();
    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].subject, "My replay");
    EXPECT_EQ(shares[0].text, "Watch this https://example.com/r/1");
    EXPECT_EQ(shares[0].imagePath, image.string());
    EXPECT_EQ(shares[0].mimeType, "image/jpeg");
    // The image is expected under its own file name in the share folder, while imagePath above
    // still points to the original.
    EXPECT_TRUE(fs::exists(shares[0].folder / "photo.jpg"));
    std::ifstream message(shares[0].folder / "message.txt");
    std::string firstLine;
    std::getline(message, firstLine);
    EXPECT_EQ(firstLine, "Subject: My replay");
    EXPECT_EQ(shares[1].imagePath, "");
    EXPECT_EQ(shares[1].mimeType, "text/plain");
    // Each share opens its own folder, once and in order; the files inside are not opened
    // separately.
    EXPECT_EQ(opened, (std::vector<std::string>{shares[0].folder.string(), shares[1].folder.string()}));
}

TEST_F(ActivityTest, FileAddressesAreOnlyMadeForTheGamesOwnAuthority) {
    ObjectRef file = Bridge::New("java.io.File", {std::string("/etc/hostname")});
    // Share passes "com.zorbi.skater.provider", which matches the game's package and is accepted;
    // an authority of another package has to throw.
    EXPECT_THROW((void)Bridge::CallStatic("android.support.v4.content.FileProvider", "getUriForFile",
                                          {Activity(), std::string("com.other.app.provider"), file}),
                 BridgeException);
}

TEST_F(ActivityTest, ViewOpensOnlyWebAddresses) {
    View("https://zorbi.example/skater");
    View("http://zorbi.example/");
    // Covers other schemes, a space inside the address, text that starts with a dash, and a web
    // scheme with no host after it.
    for (const char* refused : {"file:///etc/passwd", "market://details?id=x", "javascript:alert(1)",
                                "https://a.example/ x", "-n", "https://"}) {
        try {
            View(refused);
            // Reached only if View did not throw. The failure is non-fatal, so the remaining
            // addresses are still tried.
            ADD_FAILURE() << refused << " was opened";
        } catch (const BridgeException& e) {
            EXPECT_EQ(e.exceptionClass(), exceptions::kActivityNotFound) << refused;
        }
    }
    // Also proves that no refused address reached the opener before its exception was thrown.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://zorbi.example/skater", "http://zorbi.example/"}));
}

TEST_F(ActivityTest, HomeMinimisesTheWindow) {
    int minimised = 0;
    // The hook and the desktop's own counter are checked separately below; one start of the HOME
    // intent must raise each to 1.
    platform->desktop().SetMinimiseHook([&] { ++minimised; });
    ObjectRef intent = NewIntent(intents::kActionMain);
    Bridge::Call(intent, "addCategory", {std::string(intents::kCategoryHome)});
    Bridge::Call(Activity(), "startActivity", {intent});
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(platform->desktop().minimiseCount(), 1);
    // MAIN without HOME is no desktop action.
    EXPECT_THROW(Bridge::Call(Activity(), "startActivity", {NewIntent(intents::kActionMain)}), BridgeException);
}

TEST_F(ActivityTest, ToastsAndHapticsAreRecorded) {
    std::vector<std::string> drawn;
    platform->toasts().SetHook([&](const Toasts::Toast& t) { drawn.push_back(t.text); });
    ObjectRef toast = ToObject(Bridge::CallStatic("android.widget.Toast", "makeText",
                                                  {Activity(), std::string("Saved"), Toasts::kLengthLong}));
    Bridge::Call(toast, "show");
    ASSERT_EQ(platform->toasts().shown().size(), 1u);
    // A toast made with kLengthLong is expected to stay up for 3.5 seconds.
    EXPECT_FLOAT_EQ(platform->toasts().shown()[0].seconds, 3.5f);
    EXPECT_EQ(drawn, std::vector<std::string>{"Saved"});

    ObjectRef view = ToObject(Bridge::Call(Activity(), "getCurrentFocus"));
    // The argument 1 is the feedback constant, which View records unchanged as the entry's value,
    // so the same 1 is expected below.
    EXPECT_TRUE(ToBool(Bridge::Call(view, "performHapticFeedback", {std::int32_t{1}})));
    ASSERT_EQ(platform->vibration().entries().size(), 1u);
    EXPECT_EQ(platform->vibration().entries()[0].value, 1);
}

TEST_F(ActivityTest, BindingFindsOnlyRegisteredServices) {
    ObjectRef activity = Activity();
    ObjectRef pm = ToObject(Bridge::Call(activity, "getPackageManager"));
    ObjectRef missing = NewIntent("com.example.NOPE");
    // Needed to get as far as the lookup: without a package, bindService throws an
    // illegal-argument exception instead of returning false.
    Bridge::Call(missing, "setPackage", {std::string("com.example")});
    EXPECT_TRUE(ToBool(Bridge::Call(ToObject(Bridge::Call(pm, "queryIntentServices", {missing, std::int32_t{0}})), "isEmpty")));

    // Implements the Java interface in C++: the proxy passes interface calls to Invoke, which
    // notes their names.
    struct Connection : InterfaceProxy {
        Connection() : InterfaceProxy("android.content.ServiceConnection") {}
        Value Invoke(Args& args) override {
            calls.push_back(args.method());
            return {};
        }
        std::vector<std::string> calls;
    };
    auto connection = std::make_shared<Connection>();
    ObjectRef proxy = Bridge::NewProxy(connection);
    EXPECT_FALSE(ToBool(Bridge::Call(activity, "bindService", {missing, proxy, std::int32_t{1}})));
    // The failed bind above left no binding behind, so unbinding the same proxy counts as never
    // bound.
    EXPECT_THROW(Bridge::Call(activity, "unbindService", {proxy}), BridgeException);  // never bound
}

TEST_F(ActivityTest, ANewIntentReachesGlobal) {
    // The new intent must show up in two places: as an "OnNewIntent" message to the game, and as
    // the intent that getIntent returns from then on.
    platform->DeliverNewIntent("zorbiskater://replay/abc");
    Settle();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "OnNewIntent");
    ObjectRef intent = ToObject(Bridge::Call(Activity(), "getIntent"));
    EXPECT_EQ(ToString(Bridge::Call(intent, "getDataString")), "zorbiskater://replay/abc");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(DesktopTest, TheSystemOpenerDoesNothingWithoutADisplay) {
    // The values are copied into strings because a pointer from getenv may not survive the
    // unsetenv that follows.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
        ::unsetenv(name);
    }
    // An EXPECT, not an ASSERT, so the variables are restored even if this fails. The environment
    // belongs to the whole process, and later tests would otherwise run without a display.
    // Variables that were not set before stay unset.
    EXPECT_FALSE(Desktop::SystemOpen("https://zorbi.example/"));
    for (const auto& [name, value] : saved) ::setenv(name, value.c_str(), 1);
}

}  // namespace
}  // namespace platform
