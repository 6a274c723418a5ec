/*
 * Checks where in a frame routines resume, what ends them and what an error does to them. Small
 * coroutines write to a log or a counter through pointers, StartRoutine runs their first step at
 * once, and engine.Step or StepFrames drives the frames that resume them. Expected counts include
 * that first step, so a counter reads 1 before a frame has passed. What the pointers refer to must
 * live as long as the routine can still run.
 */
#include "engine/core/TestSupport.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

using testing::EngineTest;

/// A behaviour that logs its steps, so routine resumes can be placed in the frame.
class Host : public Cloneable<Host> {
public:
    explicit Host(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::string>* log_;

protected:
    void Update() override { log_->push_back("Update"); }
    void LateUpdate() override { log_->push_back("LateUpdate"); }
    void FixedUpdate() override { log_->push_back("FixedUpdate"); }
};

// Logs count + 1 entries: step 0 at the start, then one after each wait, so count 2 ends with step
// 2.
Routine Steps(std::vector<std::string>* log, Wait wait, int count) {
    log->push_back("step 0");
    for (int i = 1; i <= count; ++i) {
        co_await wait;
        log->push_back("step " + std::to_string(i));
    }
}

// Has no end of its own, so it runs until it is stopped from outside; the counter is 1 after the
// start and grows by 1 with each resume.
Routine Counting(int* resumes) {
    while (true) {
        ++*resumes;
        co_await NextFrame();
    }
}

// Leaves *frame alone until the wait is over, so a caller's starting -1 means that it never
// resumed.
Routine FrameOf(Wait wait, int* frame) {
    co_await wait;
    *frame = Time::frameCount();
}

class RoutineTest : public EngineTest {
protected:
    Host* host = GameObject::Create("Host")->AddComponent<Host>(&log);
};

TEST_F(RoutineTest, FirstStepRunsSynchronouslyAndNextFrameResumesAfterUpdate) {
    engine.Step(testing::kFrame);
    log.clear();
    host->StartRoutine(Steps(&log, NextFrame(), 2));
    EXPECT_EQ(log, (std::vector<std::string>{"step 0"}));
    engine.Step(testing::kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"step 0", "FixedUpdate", "Update", "step 1", "LateUpdate"}));
}

// The end-of-frame routine starts first but resumes last: the passes set the order, not the
// starts. The first step 1 belongs to the fixed-step wait, the second to the end-of-frame wait.
TEST_F(RoutineTest, EndOfFrameAndFixedStepResumeInTheirPlaces) {
    engine.Step(testing::kFrame);
    log.clear();
    host->StartRoutine(Steps(&log, WaitForEndOfFrame(), 1));
    host->StartRoutine(Steps(&log, WaitForFixedUpdate(), 1));
    engine.Step(testing::kFrame);  // the fixed step is due in this frame
    EXPECT_EQ(log, (std::vector<std::string>{"step 0", "step 0", "FixedUpdate", "step 1", "Update", "LateUpdate",
                                             "step 1"}));
}

struct TimeCase {
    const char* name;
    float timeScale;
    Wait wait;
    int expectedFrame;  // -1: still waiting after 300 frames
};

class RoutineTimeWaits : public RoutineTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(RoutineTimeWaits, ResumeWhenTheirClockHasRun) {
    Time::SetTimeScale(GetParam().timeScale);
    int frame = -1;
    host->StartRoutine(FrameOf(GetParam().wait, &frame));
    StepFrames(300);
    EXPECT_EQ(frame, GetParam().expectedFrame);
}

// At full speed one second takes 60 frames. At scale 0.5 each frame adds half as much scaled time,
// so it takes 120, while a real second still takes 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineTimeWaits,
    ::testing::Values(TimeCase{"ScaledSecondAtFullSpeed", 1.0f, WaitForSeconds(1), 60},
                      TimeCase{"ScaledSecondAtHalfSpeed", 0.5f, WaitForSeconds(1), 120},
                      TimeCase{"ScaledSecondHeldAtScaleZero", 0.0f, WaitForSeconds(1), -1},
                      TimeCase{"RealSecondAtScaleZero", 0.0f, WaitForSecondsRealtime(1), 60},
                      TimeCase{"RealSecondAtHalfSpeed", 0.5f, WaitForSecondsRealtime(1), 60},
                      TimeCase{"ZeroSecondsStillWaitsAFrame", 1.0f, WaitForSeconds(0), 1}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

// Four routines each reach 3 (the start and 2 frames) and are then ended in four ways. Disabling,
// deactivating and stopping take effect at once and leave 3; the destroyed one gets one more
// resume and ends at 4.
TEST_F(RoutineTest, StopsOnDisableDeactivationAndDestroy) {
    int onDisable = 0, onDeactivate = 0, onDestroy = 0, onStop = 0;
    host->StartRoutine(Counting(&onDisable));
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Host>(&log)->StartRoutine(Counting(&onDeactivate));
    GameObject* third = GameObject::Create("Third");
    third->AddComponent<Host>(&log)->StartRoutine(Counting(&onDestroy));
    auto* fourth = GameObject::Create("Fourth")->AddComponent<Host>(&log);
    RoutineHandle stopped = fourth->StartRoutine(Counting(&onStop));
    StepFrames(2);
    EXPECT_EQ(onDisable, 3);

    host->SetEnabled(false);
    second->SetActive(false);
    Destroy(third);
    fourth->StopRoutine(stopped);
    EXPECT_TRUE(stopped.isDone());
    StepFrames(3);
    // Turning the behaviours on again must not revive the old routines, or their counters would
    // pass 3.
    host->SetEnabled(true);
    second->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(onDisable, 3);
    EXPECT_EQ(onDeactivate, 3);
    EXPECT_EQ(onDestroy, 4) << "a destroyed object's routine still runs in the frame of the Destroy call";
    EXPECT_EQ(onStop, 3);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, ConditionsAreCheckedEachFrameFromTheNextOn) {
    // The first condition holds when asked, yet its routine resumes in frame 1, not at the start.
    // The lambdas capture open by reference, so the later change is seen in frame 4.
    bool open = true;
    int until = -1, whileFrame = -1;
    host->StartRoutine(FrameOf(WaitUntil([&] { return open; }), &until));
    host->StartRoutine(FrameOf(WaitWhile([&] { return open; }), &whileFrame));
    StepFrames(3);
    EXPECT_EQ(until, 1);
    EXPECT_EQ(whileFrame, -1);
    open = false;
    engine.Step(testing::kFrame);
    EXPECT_EQ(whileFrame, 4);
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child 0");
    co_await NextFrame();
    log->push_back("child 1");
}

// Child starts inside Parent's own step, and its end lets Parent go on in the same pass, before
// LateUpdate.
Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent 0");
    co_await Child(log);
    log->push_back("parent 1");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineGoesOnAsSoonAsItEnds) {
    engine.Step(testing::kFrame);
    log.clear();
    RoutineHandle parent = host->StartRoutine(Parent(&log));
    engine.Step(testing::kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"parent 0", "child 0", "FixedUpdate", "Update", "child 1", "parent 1", "LateUpdate"}));
    EXPECT_TRUE(parent.isDone());
}

Routine Throws(int* after) {
    co_await NextFrame();
    throw std::runtime_error("boom");
    ++*after;
}

TEST_F(RoutineTest, AnExceptionEndsItsRoutineAndReachesTheFrameWhichGoesOnNext) {
    int after = 0, counting = 0;
    RoutineHandle bad = host->StartRoutine(Throws(&after));
    host->StartRoutine(Counting(&counting));
    // Counting comes after the throwing routine in the pass and misses this frame, so it has 1
    // from the start and 2 from the next two frames.
    EXPECT_THROW(engine.Step(testing::kFrame), std::runtime_error);
    EXPECT_TRUE(bad.isDone());
    StepFrames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(counting, 3) << "the frame that threw left the later routines for the next frame";
}

TEST_F(RoutineTest, AnInactiveBehaviourRunsNothing) {
    host->gameObject().SetActive(false);
    // The empty log shows that calling Steps only creates the routine; its body would run when
    // started, which does not happen here.
    RoutineHandle h = host->StartRoutine(Steps(&log, NextFrame(), 1));
    EXPECT_TRUE(h.isDone());
    EXPECT_TRUE(log.empty());
}

class StartsInAwake : public Cloneable<StartsInAwake> {
public:
    enum class Then { Nothing, Deactivate, Disable };
    explicit StartsInAwake(Then then) : then_(then) {}
    int steps = 0;

protected:
    void Awake() override {
        // Started before the switch-off below, so the first step has run and steps is 1 in all
        // three cases.
        StartRoutine(Count());
        if (then_ == Then::Deactivate) gameObject().SetActive(false);
        if (then_ == Then::Disable) SetEnabled(false);
    }

private:
    Routine Count() {
        while (true) {
            ++steps;
            co_await NextFrame();
        }
    }
    Then then_;
};

TEST_F(RoutineTest, ARoutineStartedInAwakeRunsAndStopsWithItsBehaviourEvenBeforeOnEnable) {
    using Then = StartsInAwake::Then;
    auto* runs = GameObject::Create("A")->AddComponent<StartsInAwake>(Then::Nothing);
    auto* deactivated = GameObject::Create("B")->AddComponent<StartsInAwake>(Then::Deactivate);
    auto* disabled = GameObject::Create("C")->AddComponent<StartsInAwake>(Then::Disable);
    StepFrames(2);
    // 1 from Awake and 2 from the frames; the other two keep the 1 from Awake.
    EXPECT_EQ(runs->steps, 3);
    EXPECT_EQ(deactivated->steps, 1);
    EXPECT_EQ(disabled->steps, 1);
    EXPECT_EQ(engine.routines().count(), 1u);
}

class SelfDisabling : public Cloneable<SelfDisabling> {
public:
    int after = 0;
    Routine Run() {
        SetEnabled(false);
        ++after;  // runs: a routine stopped from inside goes on to its next wait
        co_await NextFrame();
        ++after;
    }
};

TEST_F(RoutineTest, ARoutineThatDisablesItsBehaviourStopsAtItsNextWait) {
    auto* b = GameObject::Create("S")->AddComponent<SelfDisabling>();
    RoutineHandle h = b->StartRoutine(b->Run());
    StepFrames(2);
    // The step under way was finished, but the resume that would make this 2 never comes.
    EXPECT_EQ(b->after, 1);
    EXPECT_TRUE(h.isDone());
}

} // namespace
} // namespace engine
