/*
 * Tests the tween classes by calling the manager's frame pass with chosen deltas, so most timings
 * do not depend on real frames. ProbeTween records what is applied and in which order, while the
 * set tests use real scale tweens under a panel object. The trigger test steps engine frames
 * instead, because the cooldown reads game time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "ui/TweenManager.h"
#include "ui/TweenScale.h"
#include "ui/TweenSet.h"
#include "ui/TweenTrigger.h"

namespace {

using Pass = BaseTween::UpdateType;

/// Records every applied value, and what happened around it.
class ProbeTween : public engine::Serializable<ProbeTween, BaseTween> {
public:
    void VisitFields(engine::FieldVisitor& v) { BaseTween::VisitFields(v); }
    // Shared by the probes of one test, so the order of events across tweens can be compared; null
    // turns logging off.
    std::vector<std::string>* log = nullptr;
    std::vector<float> applied;
    int steps = 0;

protected:
    void Apply(float value) override {
        applied.push_back(value);
        if (log) log->push_back(name() + ".apply");
    }
};

class TweenTest : public engine::testing::EngineTest {
protected:
    ProbeTween* Make(const std::string& name, float duration = 1, TweenMode mode = TweenMode::Once) {
        auto* go = engine::GameObject::Create(name);
        auto* t = go->AddComponent<ProbeTween>();
        t->Stop();  // stay idle until the test plays it
        t->duration = duration;
        t->mode = mode;
        t->log = &log;
        return t;
    }
    // Needs a manager, so some tween must have been played first. Both deltas are equal, which
    // makes ignoreTimeScale irrelevant here. Before the :: only types and namespaces are looked
    // up, so the alias is found despite the method's name.
    void Pass(float dt) { TweenManager::instance->DoUpdate(Pass::Frame, dt, dt); }
};

TEST_F(TweenTest, OnceRunStopsBeforeItAppliesExactlyTheEndValue) {
    ProbeTween* t = Make("A");
    t->onTweenStop.Add([&] { log.push_back("stop"); });
    t->Play();
    // Two steps of 0.6 reach 1.2, past the duration of 1, so the time has to be cut back to
    // exactly 1.
    Pass(0.6f);
    Pass(0.6f);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_FLOAT_EQ(t->time, 1.0f);
    EXPECT_FLOAT_EQ(t->applied.back(), 1.0f);
    ASSERT_GE(log.size(), 2u);
    // The stop event comes first and the final value is applied after it, so a stop handler runs
    // before the end value is in place.
    EXPECT_EQ(log[log.size() - 2], "stop");
    EXPECT_EQ(log.back(), "A.apply");
    // Backward the run ends exactly at 0.
    t->Reverse();
    // A step of 2 overshoots the start as well and is cut at 0.
    Pass(2.0f);
    EXPECT_FLOAT_EQ(t->time, 0.0f);
    EXPECT_FLOAT_EQ(t->applied.back(), 0.0f);
}

TEST_F(TweenTest, LoopAndPingPongWrapTheOvershoot) {
    struct Case {
        TweenMode mode;
        bool forward;
        float time, step, wantTime;
        bool wantForward;
    };
    // PingPong reflects the overshoot: 0.95 + 0.1 = 1.05 comes back as 0.95 running backward, and
    // 0.05 - 0.1 = -0.05 as 0.05 running forward. Loop wraps it by one duration: 1.05 becomes
    // 0.05, and -0.05 becomes 0.95, with the direction kept.
    const Case cases[] = {
        {TweenMode::PingPong, true, 0.95f, 0.1f, 0.95f, false},
        {TweenMode::PingPong, false, 0.05f, 0.1f, 0.05f, true},
        {TweenMode::Loop, true, 0.95f, 0.1f, 0.05f, true},
        {TweenMode::Loop, false, 0.05f, 0.1f, 0.95f, false},
    };
    for (const Case& c : cases) {
        ProbeTween* t = Make("T", 1, c.mode);
        t->Reset(!c.forward ? false : true);
        t->Play();
        // Placed after Reset and Play so that the step starts from exactly this time.
        t->time = c.time;
        Pass(c.step);
        EXPECT_NEAR(t->time, c.wantTime, 1e-5f) << static_cast<int>(c.mode) << c.forward;
        EXPECT_EQ(t->isForward(), c.wantForward);
        EXPECT_TRUE(t->isPlaying());
        // Keeps this tween out of the passes run for later cases.
        t->Stop();
    }
}

TEST_F(TweenTest, StoppedBeforeItEverRanItDoesNotStartWhenEnabled) {
    auto* go = engine::GameObject::Create("G");
    // Inactive before the component is added, so the first enable comes only after the call to
    // Stop.
    go->SetActive(false);
    auto* t = go->AddComponent<ProbeTween>();
    t->Stop();
    go->SetActive(true);
    EXPECT_FALSE(t->isPlaying());
    // Without the stop, enabling plays it.
    auto* go2 = engine::GameObject::Create("H");
    go2->SetActive(false);
    auto* u = go2->AddComponent<ProbeTween>();
    go2->SetActive(true);
    EXPECT_TRUE(u->isPlaying());
    go2->SetActive(false);
    EXPECT_FALSE(u->isPlaying());
    // Deactivating the object has to unregister its tween as well, not just mark it idle.
    EXPECT_EQ(TweenManager::instance->tweenCount, 0);
}

TEST_F(TweenTest, APassWalksOnThroughNodesRemovedDuringIt) {
    ProbeTween* c = Make("C");
    ProbeTween* b = Make("B");
    ProbeTween* a = Make("A", 0.1f);
    ProbeTween* late = Make("Late");
    c->Play();
    b->Play();
    a->Play();  // list order: A, B, C
    // A finishes within the 0.2 step and is unlinked first, which clears B's link back to it.
    // Stopping B then leaves A's next link pointing at B, so the walk still visits B and goes on
    // to C.
    a->onTweenStop.Add([&] {
        b->Stop();
        late->Play();
    });
    log.clear();
    Pass(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"A.apply", "B.apply", "C.apply"}))
        << "B is stepped through A's removed node; the tween started in the pass waits";
    EXPECT_FALSE(b->isPlaying());
    log.clear();
    Pass(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"Late.apply", "C.apply"}));
    // Three were played, A and B were removed and Late was added: 3 - 2 + 1 = 2.
    EXPECT_EQ(TweenManager::instance->tweenCount, 2);
}

// A zero duration never completes: the tween stays registered and playing, but applies no value.
TEST_F(TweenTest, ProgressWithoutDurationIsZeroAndNothingMoves) {
    ProbeTween* t = Make("Z", 0);
    t->Play();
    Pass(1);
    EXPECT_EQ(t->progress(), 0.0f);
    EXPECT_TRUE(t->applied.empty());
    EXPECT_TRUE(t->isPlaying());
}

class TweenSetTest : public TweenTest {
protected:
    TweenSetTest() {
        root = engine::GameObject::Create("Panel");
        root->SetActive(false);  // built at its first activation, with the tweens below
        set = root->AddComponent<TweenSet>();
        for (const char* n : {"One", "Two"}) {
            auto* child = engine::GameObject::Create(n, &root->transform());
            auto* s = child->AddComponent<TweenScale>();
            s->from = glm::vec3(0);
            s->to = glm::vec3(1);
            // Different lengths, so completion has to wait for the slower tween, Two.
            s->duration = n[0] == 'O' ? 0.5f : 1.0f;
            scales.push_back(s);
            set->tweens.emplace_back(child);
        }
        set->disableOnHide = true;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Pass(dt);
    }
    engine::GameObject* root = nullptr;
    TweenSet* set = nullptr;
    std::vector<TweenScale*> scales;
};

TEST_F(TweenSetTest, HideFromShownAnimatesBackThenCallsAndDeactivates) {
    set->ShowImmediate();
    EXPECT_EQ(scales[1]->transform().localScale(), glm::vec3(1));
    int called = 0;
    set->Hide([&] {
        ++called;
        EXPECT_TRUE(root->activeSelf()) << "the callback runs before the set switches off";
    });
    // After 0.5 seconds One is about done but Two is only halfway back, so the callback must not
    // have run yet.
    Frames(5, 0.1f);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(set->isPlaying());
    // Eleven steps in total for a one-second tween; the extra one absorbs rounding in the sum of
    // 0.1 steps.
    Frames(6, 0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(scales[1]->transform().localScale(), glm::vec3(0));
}

TEST_F(TweenSetTest, HidingDuringTheShowReversesWhereEachTweenIs) {
    set->HideImmediate();
    set->Show();
    Frames(3, 0.1f);
    set->Hide();
    EXPECT_FALSE(scales[1]->isForward());
    EXPECT_NEAR(scales[1]->time, 0.3f, 1e-5f);
    // From 0.3 two steps back leave about 0.1, so the set still plays; the next two carry both
    // tweens past 0.
    Frames(2, 0.1f);
    EXPECT_TRUE(set->isPlaying());
    Frames(2, 0.1f);
    EXPECT_FALSE(set->isPlaying());
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(TweenSetTest, ALaterShowOrHideReplacesThePendingCallback) {
    set->HideImmediate();
    std::vector<int> calls;
    set->Show([&] { calls.push_back(1); });
    Pass(0.2f);
    // The tweens already run forward, so this call leaves them as they are and only swaps the
    // callback.
    set->Show([&] { calls.push_back(2); });
    Frames(10, 0.1f);
    EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(TweenSetTest, ASetWithoutTweensCompletesAtOnceAndStaysActive) {
    auto* empty = engine::GameObject::Create("Empty")->AddComponent<TweenSet>();
    empty->disableOnHide = true;
    bool called = false;
    // An empty set returns before FinishTween, so disableOnHide has no effect on this path.
    empty->Hide([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(empty->gameObject().activeSelf());
}

TEST_F(TweenTest, TriggerFiresOncePerCooldownAndNotBeforeTheFirst) {
    ProbeTween* t = Make("Target");
    auto* object = engine::GameObject::Create("Trigger");
    // Kept inactive until the targets are filled in, since Awake reads the list only once.
    object->SetActive(false);
    auto* trigger2 = object->AddComponent<TweenTrigger>();
    trigger2->tweenTargets.emplace_back(&t->gameObject());
    trigger2->cooldown = 0.5f;
    object->SetActive(true);  // gathers the tweens
    ASSERT_EQ(trigger2->tweens().size(), 1u);
    trigger2->Fire();
    EXPECT_FALSE(t->isPlaying()) << "game time is below the cooldown";
    // Advances game time past the cooldown of 0.5.
    StepFrames(40);
    trigger2->Fire();
    EXPECT_TRUE(t->isPlaying());
    t->Stop();
    // No game time has passed since the last fire, so this call is refused and the stopped tween
    // stays idle.
    trigger2->Fire();
    EXPECT_FALSE(t->isPlaying());
}

} // namespace
