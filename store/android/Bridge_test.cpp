// The game's mirrors of the platform's objects, against the platform stand-in.

#include <gtest/gtest.h>

#include "platform/Activity.h"
#include "platform/BillingService.h"
#include "platform/PlatformTestSupport.h"
#include "platform/Toasts.h"
#include "store/android/Activity.h"
#include "store/android/Build.h"
#include "store/android/Bundle.h"
#include "store/android/IBinder.h"
#include "store/android/Parcel.h"
#include "store/android/ServiceConnection.h"
#include "store/android/Toast.h"

namespace {

using namespace android;

class BridgeClasses : public platform::testing::PlatformTest {
protected:
    // The wrapped activity is static and outlives a test, so it is dropped before and after each
    // one; otherwise a test could call an activity of an earlier platform.
    BridgeClasses() { app::Activity::ForgetCurrent(); }
    ~BridgeClasses() override { app::Activity::ForgetCurrent(); }
};

TEST_F(BridgeClasses, TheCurrentActivityIsWrappedOnce) {
    app::Activity& first = app::Activity::current();
    EXPECT_EQ(&first, &app::Activity::current());
    EXPECT_EQ(first.getPackageName(), "com.zorbi.skater");
    EXPECT_EQ(std::filesystem::path(first.getFilesDir()).filename(), "files");
    EXPECT_EQ(&first.getPackageManager(), &first.getPackageManager());
}

TEST_F(BridgeClasses, TheSdkVersionIsReadOnce) {
    // Forces a real read, whatever an earlier test left in the static.
    os::Build::sdkVersion = -1;
    EXPECT_EQ(os::Build::GetSdkVersion(), 28);
    os::Build::sdkVersion = 7;  // a second call keeps what it read
    EXPECT_EQ(os::Build::GetSdkVersion(), 7);
    os::Build::sdkVersion = -1;
}

TEST_F(BridgeClasses, BundlesThroughAParcel) {
    // `obtain` fills the static `Parcel::clazz`. Doing that before the first count keeps this
    // lasting reference out of the comparison.
    os::Parcel::obtain().recycle();  // the class reference is kept for the process
    const int before = platform::Bridge::liveReferences();
    {
        // The inner scope ends before the second count, so the destructors of both bundles and the
        // parcel have given their references back by then.
        os::Bundle bundle;
        EXPECT_EQ(bundle.getResponseCode(), 0) << "no RESPONSE_CODE";
        bundle.putStringArrayList("EMPTY", {});
        bundle.putStringArrayList("IDS", {"a", "b", "c"});
        EXPECT_TRUE(bundle.containsKey("EMPTY"));
        EXPECT_TRUE(bundle.getStringArrayList("EMPTY").empty());

        os::Parcel parcel = os::Parcel::obtain();
        bundle.writeToParcel(parcel, 0);
        os::Bundle copy = os::Bundle::createFromParcel(parcel);
        EXPECT_EQ(copy.getStringArrayList("IDS"), (std::vector<std::string>{"a", "b", "c"}));
        // The exception leaves `getStringArrayList` halfway, so the count below also covers
        // references released while unwinding.
        EXPECT_THROW((void)copy.getStringArrayList("MISSING"), platform::BridgeException);
        parcel.recycle();
    }
    EXPECT_EQ(platform::Bridge::liveReferences(), before) << "every temporary reference was given back";
}

TEST_F(BridgeClasses, ServiceConnectionBindsOnlyWhereAServiceAnswers) {
    auto connection = std::make_shared<content::ServiceConnection>();
    std::vector<std::string> calls;
    bool onPlatformThread = false;
    // The returned number is kept because it is the handle for removing this callback later; the
    // lambda also notes which thread it ran on.
    const int subscription = connection->onConnected([&](os::IBinder& binder) {
        calls.push_back(binder.jo.className());
        onPlatformThread = platform::PlatformThread::IsCurrent();
    });
    connection->onDisconnected([&] { calls.push_back("disconnected"); });
    app::Activity& activity = app::Activity::current();

    connection->Unbind(activity);  // never bound: nothing happens
    // The service query finds nothing, so `Bind` returns before it asks the platform to bind and
    // `bound` keeps its false.
    EXPECT_FALSE(connection->Bind(activity, "com.example.NO_SUCH_SERVICE", "com.example"));
    EXPECT_FALSE(connection->bound);

    // True only means that the platform accepted the request. The connected callback arrives
    // separately, hence `Settle` before the calls are counted.
    ASSERT_TRUE(connection->Bind(activity, platform::BillingService::kBindAction, platform::BillingService::kStorePackage));
    EXPECT_TRUE(connection->bound);
    Settle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(onPlatformThread);

    connection->RemoveOnConnected(subscription);
    // The connected callback is gone but the disconnected one remains, so `calls` grows from 1 to
    // 2; a reconnection still heard would make it 3.
    platform->activity()->RestartServices(true);
    Settle();
    EXPECT_EQ(calls.size(), 2u) << "only the disconnection is still heard";
    EXPECT_EQ(calls.back(), "disconnected");

    connection->Unbind(activity);
    EXPECT_FALSE(connection->bound);
    // Checks the platform's own count too, as `bound` is only this object's record of the binding.
    EXPECT_EQ(platform->activity()->boundCount(), 0u);
}

TEST_F(BridgeClasses, ToastsShowFromTheUiThread) {
    widget::Toast::showText("Saved", widget::Toast::LENGTH_LONG);
    // Gives queued UI-thread work time to run before the list of shown toasts is read.
    Settle();
    const auto shown = platform->toasts().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Saved");
    EXPECT_EQ(shown[0].length, widget::Toast::LENGTH_LONG);
}

}  // namespace
