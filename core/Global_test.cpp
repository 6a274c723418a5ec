/*
 * Checks `Global` against a real engine whose frames are stepped by hand, with lambdas in
 * `Global::services` that record what would reach the platform. The fixture empties the services
 * and the cached resource root around each test, because both are static and outlive it. The two
 * request counters and the television answer are static as well but are not reset, so the tests
 * that use them either close what they open or allow for an earlier answer.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/Global.h"
#include "engine/application/Application.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ResourcesTestSupport.h"
#include "engine/time/Time.h"

namespace {

/// An engine with the "Global" object in a temporary resource root, stepped by hand.
class GlobalTest : public engine::testing::ResourcesTest {
protected:
    GlobalTest() {
        // Emptied before the component is created, so its creation hook finds no service left from
        // another test.
        Global::services = {};
        Global::ForgetResourceRoot();
        engine::GameObject::Create("Global")->AddComponent<Global>();
    }
    ~GlobalTest() override {
        // The lambdas capture locals of the test body, which are gone by now. This body runs
        // before the base class destructor, so the engine's teardown cannot reach them.
        Global::services = {};
        Global::ForgetResourceRoot();
    }
};

TEST_F(GlobalTest, ResourceRootIsReadOnceItExistsAndRetriedWhileMissing) {
    // Nothing is written yet, so this gets the empty fallback, which must not be cached or the
    // next read would miss the new file.
    EXPECT_EQ(Global::ResourceRoot(), "");
    Write("ResourceRoot.txt", "Zorbi");
    EXPECT_EQ(Global::ResourceRoot(), "Zorbi");
    Write("ResourceRoot.txt", "Other");
    EXPECT_EQ(Global::ResourceRoot(), "Zorbi") << "cached after the first successful read";
}

TEST_F(GlobalTest, WaiterRunsItsCallbackOnceOnTheMainThreadAfterAWorkerReleasesIt) {
    const auto mainThread = std::this_thread::get_id();
    // A plain int is enough: the worker only releases the semaphore, and the callback that counts
    // runs on the main thread.
    int calls = 0;
    std::thread::id ranOn;
    auto waiter = Global::CreateWaiter([&] {
        ++calls;
        ranOn = std::this_thread::get_id();
    });
    // Three frames of polling an unreleased semaphore must not run the callback.
    StepFrames(3);
    EXPECT_EQ(calls, 0);
    std::thread worker([&] {
        Global::ReleaseWaiter(waiter);
        Global::ReleaseWaiter(waiter);  // a caller's bug: refused, the process goes on
    });
    // Joined before the check, so the release has surely happened and a count of 0 can only mean
    // that no frame has tested the handle since.
    worker.join();
    EXPECT_EQ(calls, 0) << "the callback waits for the main thread's next test";
    StepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, mainThread);
}

// The frame counts sit a little to either side of the due time. With 120 frames for two seconds,
// 118 frames make about 1.97 s and 123 make 2.05 s; at scale 0.5, 235 frames make about 1.96 s and
// 245 about 2.04 s.
TEST_F(GlobalTest, ScaledAfterWaitsLongerWhenSlowAndNeverWhilePaused) {
    struct Case {
        float timeScale;
        int frames;
        bool fired;
    };
    // Two seconds of scaled time: 120 frames at scale 1, 240 at 0.5, never at 0.
    for (const Case c : {Case{1.0f, 118, false}, Case{1.0f, 123, true}, Case{0.5f, 235, false},
                         Case{0.5f, 245, true}, Case{0.0f, 600, false}}) {
        engine::Time::SetTimeScale(c.timeScale);
        int calls = 0;
        auto handle = Global::After(engine::WaitForSeconds(2), [&] { ++calls; });
        StepFrames(c.frames);
        EXPECT_EQ(calls, c.fired ? 1 : 0) << "scale " << c.timeScale << " after " << c.frames << " frames";
        // Cases that must not fire leave a wait open whose callback refers to this pass's `calls`;
        // it has to be stopped before that variable goes out of scope.
        Global::instance->StopAllRoutines();
    }
    // The time scale is set through a static call, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(GlobalTest, CountersNeverGoBelowZero) {
    std::vector<bool> spinner;
    Global::services.showActivitySpinner = [&](bool shown) { spinner.push_back(shown); };

    // One enable with no request open: the count stays at 0 and does not become -1, so the two
    // disables below reach 2 and need two enables to close.
    Global::EnableScreenDimmer();
    EXPECT_EQ(Global::dimmerCounter(), 0);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kSystemSetting);
    Global::DisableScreenDimmer();
    Global::DisableScreenDimmer();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);
    Global::EnableScreenDimmer();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep) << "one request still open";
    Global::EnableScreenDimmer();
    // One enable more than there were requests; the count must stay at 0.
    Global::EnableScreenDimmer();
    EXPECT_EQ(Global::dimmerCounter(), 0);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kSystemSetting);

    Global::DisableActivityIndicator();
    EXPECT_EQ(Global::activityIndicatorCounter(), 0);
    Global::EnableActivityIndicator();
    Global::EnableActivityIndicator();
    Global::DisableActivityIndicator();
    Global::DisableActivityIndicator();
    EXPECT_EQ(Global::activityIndicatorCounter(), 0);
    // Off at 0 (again), on once for two requests, off when both are closed.
    EXPECT_EQ(spinner, (std::vector<bool>{false, true, false}));
}

TEST_F(GlobalTest, TheTelevisionAnswerIsAskedOnce) {
    int asked = 0;
    Global::services.isTelevision = [&] {
        ++asked;
        return true;
    };
    const bool first = Global::UsingAndroidTV();
    // The second lambda gives the opposite answer, so a repeated question would show in the result
    // as well as in `asked`.
    Global::services.isTelevision = [&] {
        ++asked;
        return false;
    };
    EXPECT_EQ(Global::UsingAndroidTV(), first);
    EXPECT_EQ(Global::UsingAndroidTV(), first);
    // Another test in this process may have asked first; either way the platform is asked at
    // most once per process.
    EXPECT_LE(asked, 1);
    EXPECT_EQ(Global::bUsingAndroidTV(), first ? 1 : 0);
}

TEST_F(GlobalTest, ShareAndQuitStartTheirIntents) {
    std::vector<GlobalIntent> started;
    // Stores a copy, since the intent is a local of `Share` or `AndroidQuit` and ends with the
    // call.
    Global::services.startActivity = [&](const GlobalIntent& intent) { started.push_back(intent); };
    Global::Share(nullptr, "Subject", "Look", "");
    Global::Share(nullptr, "Subject", "Look", "/tmp/shot.jpg");
    Global::AndroidQuit();
    ASSERT_EQ(started.size(), 3u);
    // Vector equality also compares order, so the text has to be put before the subject.
    const std::vector<std::pair<std::string, std::string>> extras{{"android.intent.extra.TEXT", "Look"},
                                                                  {"android.intent.extra.SUBJECT", "Subject"}};
    EXPECT_EQ(started[0].action, "android.intent.action.SEND");
    EXPECT_EQ(started[0].type, "text/plain");
    EXPECT_EQ(started[0].flags, 0x80000);
    EXPECT_EQ(started[0].streamFile, "");
    EXPECT_EQ(started[0].extras, extras);
    EXPECT_TRUE(started[0].chooser);
    EXPECT_EQ(started[1].type, "image/jpeg");
    // 0x80000 combined with 0x80001 gives 0x80001: the image adds one bit to the text-only flags.
    EXPECT_EQ(started[1].flags, 0x80001);
    EXPECT_EQ(started[1].streamFile, "/tmp/shot.jpg");
    EXPECT_EQ(started[1].extras, extras);
    EXPECT_EQ(started[2].action, "android.intent.action.MAIN");
    EXPECT_EQ(started[2].category, "android.intent.category.HOME");
    EXPECT_FALSE(started[2].chooser);
}

TEST_F(GlobalTest, PlatformMessagesAndApplicationHooksReachTheirServices) {
    std::vector<std::string> calls;
    Global::services.resumeDeepLinks = [&] { calls.push_back("resume"); };
    Global::services.flushAnalytics = [&] { calls.push_back("flush"); };
    engine::GameObject* global = engine::GameObject::Find("Global");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->SendMessage("MuteGame", "focus"), 1);
    EXPECT_EQ(global->SendMessage("UnmuteGame", "focus"), 1);
    EXPECT_EQ(global->SendMessage("OnNewIntent", "android.intent.action.VIEW"), 1);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    // The new intent gives the first "resume", pausing "flush", coming back "resume" and quitting
    // "flush"; the two mute messages are delivered but add nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"resume", "flush", "resume", "flush"}));
}

} // namespace
