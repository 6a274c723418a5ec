/*
 * Exercises the bridge by name only, the way game code does: creating objects, chaining calls,
 * reading statics, and checking which exception class each kind of mistake raises. Further tests
 * cover the count of live references, the attach rule for threads, and work handed to the main or
 * platform thread. Where another thread is involved, the test joins it or waits for idle before
 * reading what it wrote.
 */
#include "platform/Bridge.h"

#include <thread>

#include "platform/Intent.h"
#include "platform/PlatformTestSupport.h"

namespace platform {
namespace {

using testing::PlatformTest;
using BridgeTest = PlatformTest;

TEST_F(BridgeTest, ObjectsAreMadeAndCalledByName) {
    ObjectRef intent = Bridge::New("android.content.Intent", {std::string("android.intent.action.SEND")});
    EXPECT_EQ(intent.className(), "android.content.Intent");
    ObjectRef same = ToObject(Bridge::Call(intent, "setType", {std::string("text/plain")}));
    // Compares object identity and not content, so a setter that returned a copy would fail here.
    EXPECT_EQ(same.get(), intent.get());  // builders answer the intent itself
    Bridge::Call(intent, "putExtra", {std::string("count"), std::int32_t{3}});
    // 0.5 has an exact binary form, so the equality check on the float below needs no tolerance.
    Bridge::Call(intent, "putExtra", {std::string("ratio"), 0.5f});
    EXPECT_EQ(ToString(Bridge::Call(intent, "getType")), "text/plain");
    EXPECT_EQ(ToInt(Bridge::Call(intent, "getIntExtra", {std::string("count"), std::int32_t{0}})), 3);
    EXPECT_EQ(ToFloat(Bridge::Call(intent, "getFloatExtra", {std::string("ratio"), 0.0f})), 0.5f);
    // The key was never stored, so the caller's fallback 2.0 comes back.
    EXPECT_EQ(ToFloat(Bridge::Call(intent, "getFloatExtra", {std::string("absent"), 2.0f})), 2.0f);
    // This getter takes no fallback: an absent string is null, not an empty string.
    EXPECT_TRUE(IsNull(Bridge::Call(intent, "getStringExtra", {std::string("absent")})));
}

TEST_F(BridgeTest, StaticFieldsAndStaticCalls) {
    EXPECT_EQ(ToInt(Bridge::GetStatic("android.os.Build$VERSION", "SDK_INT")), 28);
    EXPECT_EQ(ToString(Bridge::GetStatic("android.content.Context", "UI_MODE_SERVICE")), "uimode");
    ObjectRef player = Bridge::FindClass(Platform::kPlayerClass);
    EXPECT_EQ(ToObject(Bridge::GetStatic(player, "currentActivity")).className(), "android.app.Activity");
    ObjectRef clazz = Bridge::FindClass("android.os.Parcel");
    // The reference stands for the class, so the bridge reaches obtain through ClassObject, which
    // forwards to the class's static handler.
    ObjectRef parcel = ToObject(Bridge::Call(clazz, "obtain"));  // a call on a class is static
    EXPECT_EQ(parcel.className(), "android.os.Parcel");
    // The scheme is given in capitals to show that getScheme answers it in lower case.
    ObjectRef uri = ToObject(Bridge::CallStatic("android.net.Uri", "parse", {std::string("HTTPS://example.com")}));
    EXPECT_EQ(ToString(Bridge::Call(uri, "getScheme")), "https");
}

TEST_F(BridgeTest, UnknownNamesRaiseTheBridgeException) {
    // One row per mistake: a label for failure messages, the call to make, and the exception class
    // it must raise. A new kind of failure needs only a new row.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* exceptionClass;
    };
    // Shared by several rows, which capture it by reference, so it must be declared before the
    // table and outlive the loop.
    ObjectRef bundle = Bridge::New("android.os.Bundle");
    const Case cases[] = {
        {"unknown class", [] { (void)Bridge::New("android.hardware.Camera"); }, exceptions::kClassNotFound},
        {"unknown method", [&] { Bridge::Call(bundle, "putSparseArray", {std::string("k")}); }, exceptions::kNoSuchMethod},
        {"wrong argument kind", [&] { Bridge::Call(bundle, "putInt", {std::string("k"), std::string("3")}); },
         exceptions::kNoSuchMethod},
        {"wrong argument count", [&] { Bridge::Call(bundle, "containsKey"); }, exceptions::kNoSuchMethod},
        {"unknown static field", [] { (void)Bridge::GetStatic("android.os.Build$VERSION", "CODENAME"); },
         exceptions::kNoSuchField},
        {"call on null", [] { Bridge::Call(ObjectRef(), "toString"); }, exceptions::kNullPointer},
        {"wrong object type", [&] { Bridge::Call(ObjectRef(Activity()), "startActivity", {ObjectRef(bundle)}); },
         exceptions::kClassCast},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally. Without it, a row that raised nothing
            // would pass unnoticed.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const BridgeException& e) {
            EXPECT_EQ(e.exceptionClass(), c.exceptionClass) << c.what << ": " << e.what();
        }
    }
}

TEST_F(BridgeTest, LiveReferencesReturnToZeroAfterACallThatThrows) {
    // The checks compare with this starting count and not with zero, so references already held
    // elsewhere do not disturb them.
    const int before = Bridge::liveReferences();
    {
        ObjectRef activity = Activity();
        ObjectRef intent = Bridge::New("android.content.Intent", {std::string(intents::kActionView)});
        ObjectRef uri = ToObject(Bridge::CallStatic("android.net.Uri", "parse", {std::string("file:///etc/passwd")}));
        Bridge::Call(intent, "setData", {uri});
        EXPECT_GT(Bridge::liveReferences(), before);
        // The intent carries a file address, which is what makes the start fail. The exception
        // passes through while activity, intent and uri are still held, and the closing brace then
        // drops all three.
        EXPECT_THROW(Bridge::Call(activity, "startActivity", {intent}), BridgeException);
    }
    EXPECT_EQ(Bridge::liveReferences(), before);
    ObjectRef held = Bridge::New("android.os.Bundle");
    EXPECT_EQ(Bridge::liveReferences(), before + 1);
    // Releasing empties the reference at once, so the count falls while the variable is still in
    // scope.
    held.Release();
    EXPECT_FALSE(held);
    EXPECT_EQ(Bridge::liveReferences(), before);
}

TEST_F(BridgeTest, CallsFromThreadsNotAttachedAreRefused) {
    std::string outcome;
    // The new thread starts detached whatever the test thread has done, because the flag is per
    // thread. The first creation must therefore be refused and the second, after attaching,
    // accepted.
    std::thread worker([&] {
        try {
            (void)Bridge::New("android.os.Bundle");
            outcome = "accepted";
        } catch (const BridgeException& e) {
            outcome = e.exceptionClass();
        }
        Bridge::AttachCurrentThread();
        outcome += (Bridge::New("android.os.Bundle") ? ",attached ok" : ",null");
        Bridge::DetachCurrentThread();
    });
    worker.join();
    // The worker wrote this string, and the join above makes it readable here. It holds both
    // results in order: the refusal's class, then the success.
    EXPECT_EQ(outcome, std::string(exceptions::kIllegalState) + ",attached ok");
}

TEST_F(BridgeTest, ThePlayerClassPostsMessagesToTheMainThread) {
    std::thread worker([] {
        Bridge::AttachCurrentThread();
        ObjectRef player = Bridge::FindClass(Platform::kPlayerClass);
        Bridge::Call(player, "SendMessage", {std::string("Global"), std::string("OnActivityResult"), std::string("{}")});
        Bridge::DetachCurrentThread();
    });
    worker.join();
    // Checked after the join, so the worker's call has certainly returned and the empty list shows
    // that the message was queued and not delivered directly.
    EXPECT_TRUE(messages.empty());  // delivered in a later frame, on the main thread
    Settle();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (std::pair<std::string, std::string>{"OnActivityResult", "{}"}));
}

TEST_F(BridgeTest, RunOnUiThreadRunsTheProxyOnThePlatformThread) {
    bool ranOnPlatformThread = false;
    Bridge::Call(Activity(), "runOnUiThread",
                 {Bridge::NewRunnable([&] { ranOnPlatformThread = PlatformThread::IsCurrent(); })});
    // The runnable writes to a local variable by reference, so the test must wait for it to finish
    // before reading the flag or returning.
    platform->thread().WaitIdle();
    EXPECT_TRUE(ranOnPlatformThread);
}

}  // namespace
}  // namespace platform
