/*
 * Checks how an Animator steps controllers loaded from JSON: transitions, triggers, blends,
 * layers, events, behaviours, overrides and template copies. A typical test writes a controller
 * file, builds a rig with a Body child, steps it by hand and reads Body's x. Several clips hold
 * Body at a fixed x, so the x of a mix gives the weights directly, while the ramp clip turns x
 * into a reading of time. Rigs are disabled unless a test asks otherwise, so their time moves only
 * through the test's own Update calls.
 */
#include "engine/animation/Animator.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/AnimatorOverrideController.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Crc32.h"
#include "engine/resources/Fields.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/ResourcesTestSupport.h"

namespace engine {
namespace {

// Clips that hold "Body" at a constant x, so blends read directly as weights.
std::string HoldClip(float x, bool loop = true, float length = 1.0f) {
    // The same text goes into both keys, so the clip gives this x at whatever time it is sampled.
    const std::string v = std::to_string(x);
    return R"({"loop": )" + std::string(loop ? "true" : "false") +
           R"(, "curves": [{"path": "Body", "property": "localPosition", "keys": [{"time": 0, "value": [)" + v +
           R"(, 0, 0]}, {"time": )" + std::to_string(length) + R"(, "value": [)" + v + R"(, 0, 0]}]}]})";
}

// Logs every behaviour call as "<tag>.<Enter|Exit>" with the state the layer plays at that time.
std::vector<std::string> gCalls;
// The tag comes from the behaviour's JSON and has to equal the name of its state, because
// OnStateEnter compares the two.
class LogState final : public StateMachineBehaviour {
public:
    std::string tag;
    void VisitFields(FieldVisitor& v) override { Field(v, "tag", tag); }
    void OnStateEnter(Animator& a, const AnimatorStateInfo& info, int layer) override {
        // A question mark marks an entry whose info describes some other state, so expecting plain
        // "A.Enter" also checks the info passed in.
        gCalls.push_back(tag + ".Enter" + (info.IsName(tag) ? "" : "?"));
        (void)a, (void)layer;
    }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int layer) override {
        // Asks the animator rather than the info argument: the suffix records whether B had
        // already become the current state when the exit call came.
        const bool nowB = a.GetCurrentAnimatorStateInfo(layer).IsName("B");
        gCalls.push_back(tag + ".Exit" + (nowB ? "(B)" : ""));
    }
};

// Counts animation events sent to its object.
class EventCounter final : public Cloneable<EventCounter> {
public:
    // Animation events reach their handler by the name registered here, which must match
    // "functionName" in the clip files. Hit takes no argument; Note receives the event's
    // "stringParameter".
    EventCounter() {
        RegisterMessage("Hit", &EventCounter::Hit);
        RegisterMessage("Note", &EventCounter::Note);
    }
    int hits = 0;
    std::vector<std::string> notes;

private:
    void Hit() { ++hits; }
    void Note(const std::string& text) { notes.push_back(text); }
};

// Supplies the clips that the tests share. Each test runs on a fresh fixture, so the constructor
// runs again before every one and tests can reuse the path Anim/C for different controllers.
class AnimatorTest : public testing::ResourcesTest {
protected:
    AnimatorTest() {
        // Has to come before a controller that names LogState is loaded, since linking throws on
        // an unknown behaviour type.
        StateMachineBehaviour::Register<LogState>("LogState");
        // The log is a global and would otherwise carry calls over from an earlier test.
        gCalls.clear();
        Write("Anim/Zero.json", HoldClip(0));
        Write("Anim/Ten.json", HoldClip(10));
        Write("Anim/Four.json", HoldClip(4));
        // Body moves 0 -> 2 in x over one second; an event in the middle.
        Write("Anim/Ramp.json", R"({"loop": true,
            "curves": [{"path": "Body", "property": "localPosition",
                        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]}],
            "events": [{"time": 0.5, "functionName": "Hit"}]})");
    }

    /// An object "Rider" with a child "Body" and an animator playing `controller`.
    Animator& MakeRig(const std::string& controllerPath, bool enabled = false) {
        GameObject* rider = GameObject::Create("Rider");
        GameObject* body = GameObject::Create("Body");
        body->transform().SetParent(&rider->transform(), false);
        // Points at the newest rig's counter; a test with several rigs must save the earlier
        // pointer or reference itself.
        counter = rider->AddComponent<EventCounter>();
        auto* animator = rider->AddComponent<Animator>();
        // Disabled before the controller is set, so that frames do not step the rig on top of the
        // test's own Update calls.
        animator->SetEnabled(enabled);
        // Body is already in place for curves with the path "Body". Setting the controller also
        // enters the default state, so behaviours can log before the first Update.
        animator->SetController(Resources::Load<AnimatorController>(controllerPath));
        bodies.push_back(&body->transform());
        return *animator;
    }
    // Rigs are numbered in the order of the MakeRig calls, from 0.
    float BodyX(std::size_t rig = 0) const { return bodies[rig]->localPosition().x; }

    std::vector<Transform*> bodies;
    EventCounter* counter = nullptr;
};

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByTheTransitionThatReadsIt) {
    Write("Anim/C.json", R"({"parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Other", "type": "trigger"}],
        "layers": [{"states": [
            {"name": "Idle", "clip": "Anim/Zero", "transitions": [{"to": "Jump", "conditions": [{"parameter": "Jump"}]}]},
            {"name": "Jump", "clip": "Anim/Ten"}]}]})");
    Animator& a = MakeRig("Anim/C");
    a.SetTrigger("Other");
    a.Update(0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.GetBool("Other")) << "no transition reads it, so it stays set";

    a.SetTrigger(Crc32("Jump"));  // by id: the same parameter
    EXPECT_TRUE(a.GetBool("Jump"));
    a.Update(0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Jump"));
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_TRUE(a.GetBool("Other"));
    // The transition has no duration, so the step that takes it already shows the new clip in full
    // instead of a mix.
    EXPECT_FLOAT_EQ(BodyX(), 10.0f);
}

TEST_F(AnimatorTest, BoolTransitionBlendsOverItsDuration) {
    Write("Anim/C.json", R"({"parameters": [{"name": "Run", "type": "bool"}],
        "layers": [{"states": [
            {"name": "Idle", "clip": "Anim/Zero",
             "transitions": [{"to": "Run", "duration": 0.5, "conditions": [{"parameter": "Run", "mode": "if"}]}]},
            {"name": "Run", "clip": "Anim/Ten",
             "transitions": [{"to": "Idle", "duration": 0.5, "conditions": [{"parameter": "Run", "mode": "ifNot"}]}]}]}]})");
    Animator& a = MakeRig("Anim/C");
    a.Update(0.1f);
    EXPECT_FLOAT_EQ(BodyX(), 0.0f);

    a.SetBool("Run", true);
    struct Case {
        float step, x;
        bool inTransition;
    };
    // The weight of Run is the time since the start of the blend over 0.5: 0.125 gives a quarter
    // and x 2.5, 0.25 gives half and x 5, and at 0.5 the blend is over and Run holds 10 alone. The
    // step that takes the transition counts toward the blend.
    for (const Case& c : {Case{0.125f, 2.5f, true}, Case{0.125f, 5.0f, true}, Case{0.25f, 10.0f, false}}) {
        a.Update(c.step);
        EXPECT_NEAR(BodyX(), c.x, 1e-4f);
        EXPECT_EQ(a.IsInTransition(0), c.inTransition);
    }
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));

    a.SetBool("Run", false);
    // Halfway back, Run is still the current state and Idle the next one; the target becomes
    // current when the blend ends. Half of 10 and half of 0 make x 5.
    a.Update(0.25f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(a.GetTransitionProgress(0), 0.5f, 1e-5f);
    EXPECT_NEAR(BodyX(), 5.0f, 1e-4f);
}

TEST_F(AnimatorTest, BehavioursEnterAndExitInOrder) {
    Write("Anim/C.json", R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "layers": [{"states": [
            {"name": "A", "clip": "Anim/Zero", "behaviours": [{"type": "LogState", "tag": "A"}],
             "transitions": [{"to": "B", "duration": 0.2, "conditions": [{"parameter": "Go"}]}]},
            {"name": "B", "clip": "Anim/Ten", "behaviours": [{"type": "LogState", "tag": "B"}],
             "transitions": [{"to": "A", "hasExitTime": true, "exitTime": 1}]}]}]})");
    Animator& a = MakeRig("Anim/C");
    // Setting the controller entered the first state listed, without any Update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Enter"}));

    a.SetTrigger("Go");
    a.Update(0.1f);  // the transition starts: B entered, A not yet left
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Enter", "B.Enter"}));
    a.Update(0.1f);  // it ends: A leaves while B is already current
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Enter", "B.Enter", "A.Exit(B)"}));
    // B has already played 0.2 during the blend, so its exit time falls 0.8 into this step and A
    // gets the remaining 0.2. The first blend consumed Go, so A stays.
    a.Update(1.0f);  // B's exit time: straight back to A (no blend)
    // Even without a blend the target is entered before the source exits. A is current by then,
    // which is why this exit lacks the (B) suffix.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Enter", "B.Enter", "A.Exit(B)", "A.Enter", "B.Exit"}));

    gCalls.clear();
    ASSERT_TRUE(a.Play("B"));
    // Play reverses the order: the old state exits first, although B is already current at that
    // moment.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Exit(B)", "B.Enter"}));
    EXPECT_FALSE(a.Play("Nowhere"));
}

TEST_F(AnimatorTest, ManySmallStepsEndWhereOneLargeStepDoes) {
    // A ramp with an exit-timed blend into a held pose and back: the step sizes must not
    // change where the transitions fall.
    Write("Anim/C.json", R"({"parameters": [{"name": "Stop", "type": "trigger"}],
        "layers": [{"states": [
            {"name": "Ramp", "clip": "Anim/Ramp",
             "transitions": [{"to": "Hold", "hasExitTime": true, "exitTime": 0.7, "duration": 0.3}]},
            {"name": "Hold", "clip": "Anim/Four", "speed": 2,
             "transitions": [{"to": "Ramp", "hasExitTime": true, "exitTime": 1.5, "duration": 0.25, "offset": 0.1}]}]}]})");
    Animator& big = MakeRig("Anim/C");
    Animator& small = MakeRig("Anim/C");
    const float total = 2.0f;
    // By the file's figures, Ramp exits at 0.7 s and the blend ends at 1.0. Hold runs at speed 2
    // from 0.7, so it reaches 1.5 passes at 1.45. Ramp returns there at offset 0.1 and plays alone
    // from 1.7. At 2.0 s it stands at 0.65, or x 1.3, clear of its next exit at 0.7.
    big.Update(total);
    const int steps = 2000;
    for (int i = 0; i < steps; ++i) {
        small.Update(total / steps);
        // Adds a step too small to show in the accumulated time; it must neither repeat a
        // transition nor shift one.
        small.Update(std::numeric_limits<float>::denorm_min());
    }
    // Two thousand float additions round a little, so the rigs are compared within a tolerance.
    EXPECT_NEAR(BodyX(0), BodyX(1), 1e-3f);
    EXPECT_EQ(big.GetCurrentAnimatorStateInfo(0).shortNameHash, small.GetCurrentAnimatorStateInfo(0).shortNameHash);
    EXPECT_NEAR(big.GetCurrentAnimatorStateInfo(0).normalizedTime, small.GetCurrentAnimatorStateInfo(0).normalizedTime,
                1e-3f);
    EXPECT_EQ(big.IsInTransition(0), small.IsInTransition(0));
}

TEST_F(AnimatorTest, AnyStateTransitionsRestartTheirTargetOnlyWhenAllowed) {
    Write("Anim/C.json", R"({"parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Crashed", "type": "bool"}],
        "layers": [{"states": [{"name": "Walk", "clip": "Anim/Ramp"}, {"name": "Fall", "clip": "Anim/Ten"}],
            "anyStateTransitions": [
                {"to": "Fall", "conditions": [{"parameter": "Crashed"}]},
                {"to": "Walk", "offset": 0.5, "canTransitionToSelf": true, "conditions": [{"parameter": "Hit"}]}]}]})");
    Animator& a = MakeRig("Anim/C");
    a.SetBool("Crashed", true);
    // Fall begins in the first step and uses all of it, so two steps reach 0.5. Crashed still
    // holds in the second step; a restart there would leave 0.25.
    a.Update(0.25f);
    a.Update(0.25f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Fall"));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f) << "not restarted while it holds";

    a.SetBool("Crashed", false);
    a.Update(0.25f);
    a.SetTrigger("Hit");
    // A step of zero still takes transitions but adds no time, so Walk stands exactly at its
    // offset.
    a.Update(0.0f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Moves Walk on to 0.75, so the check below can tell a restart at 0.5 from no restart.
    a.Update(0.25f);
    a.SetTrigger("Hit");
    a.Update(0.0f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f) << "restarted at its offset";
    EXPECT_FALSE(a.GetBool("Hit"));
}

TEST_F(AnimatorTest, SmallestPositiveStepTakesATriggerAtOnce) {
    Write("Anim/C.json", R"({"parameters": [{"name": "Cancel", "type": "trigger"}],
        "layers": [{"states": [
            {"name": "Trick", "clip": "Anim/Ten", "transitions": [{"to": "Idle", "conditions": [{"parameter": "Cancel"}]}]},
            {"name": "Idle", "clip": "Anim/Zero"}]}]})");
    Animator& a = MakeRig("Anim/C");
    a.Update(0.5f);
    a.SetTrigger("Cancel");
    // The smallest positive float vanishes in rounding when added to 0.5, so taking the trigger
    // cannot depend on the state's time visibly advancing.
    a.Update(std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(BodyX(), 0.0f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAStepJumpsOverThem) {
    Write("Anim/Once.json", R"({"curves": [], "length": 1,
        "events": [{"time": 0, "functionName": "Note", "stringParameter": "start"},
                   {"time": 0.5, "functionName": "Hit"},
                   {"time": 1, "functionName": "Note", "stringParameter": "end"}]})");
    Write("Anim/Loop.json", R"({"parameters": [], "layers": [{"states": [{"name": "L", "clip": "Anim/Ramp"}]}]})");
    Write("Anim/One.json", R"({"parameters": [], "layers": [{"states": [{"name": "O", "clip": "Anim/Once"}]}]})");

    Animator& loop = MakeRig("Anim/Loop");
    // Kept by reference because the second MakeRig call redirects counter to its own rig.
    EventCounter& loopEvents = *counter;
    struct Case {
        float step;
        int hits;  // total so far
    };
    // The state's time runs 0.3, 0.6, 0.9, 2.9, 2.9. The second step crosses the event at 0.5, the
    // long one crosses it in two later passes, at 1.5 and 2.5, and the zero step must not fire it
    // again.
    for (const Case& c : {Case{0.3f, 0}, Case{0.3f, 1}, Case{0.3f, 1}, Case{2.0f, 3}, Case{0.0f, 3}}) {
        loop.Update(c.step);
        EXPECT_EQ(loopEvents.hits, c.hits) << "after a step of " << c.step;
    }

    Animator& once = MakeRig("Anim/One");
    once.Update(5.0f);  // jumps over the whole clip: each event once
    once.Update(5.0f);
    EXPECT_EQ(counter->hits, 1);
    // Events at the very start and the very end both fire, in time order. The second step lies
    // wholly past the end of a clip that does not loop, so it adds nothing.
    EXPECT_EQ(counter->notes, (std::vector<std::string>{"start", "end"}));
}

TEST_F(AnimatorTest, OverrideControllerReplacesClipsByName) {
    Write("Anim/C.json", R"({"layers": [{"states": [{"name": "Idle", "clip": "Anim/Zero"}]}]})");
    // The key "Zero" is the clip's own name, not its path Anim/Zero or the state's name Idle.
    Write("Anim/Override.json", R"({"$type": "AnimatorOverrideController", "controller": "Anim/C",
        "overrides": [{"original": "Zero", "clip": "Anim/Four"}]})");
    Animator& fromFile = MakeRig("Anim/Override");
    fromFile.Update(0.1f);
    EXPECT_FLOAT_EQ(BodyX(0), 4.0f);

    Animator& a = MakeRig("Anim/C");
    // Wraps the controller the animator already plays. With no overrides yet, the pose must stay
    // that of the original clip.
    auto wrapped = std::make_shared<AnimatorOverrideController>(a.runtimeAnimatorController());
    a.SetController(wrapped);
    a.Update(0.1f);
    EXPECT_FLOAT_EQ(BodyX(1), 0.0f);
    EXPECT_FALSE(wrapped->SetClip("Missing", Resources::Load<AnimationClip>("Anim/Ten")));
    ASSERT_TRUE(wrapped->SetClip("Zero", Resources::Load<AnimationClip>("Anim/Ten")));
    // The replacement takes effect on the next step, and the layer stays in the state it was
    // playing.
    a.Update(0.1f);
    EXPECT_FLOAT_EQ(BodyX(1), 10.0f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, RebindingForOverridesKeepsTheRestPose) {
    // Half the blend animates Body's position, the other half only its scale, so the position
    // is half the clip's and half the rest pose's.
    Write("Anim/Grow.json", R"({"loop": true, "curves": [{"path": "Body", "property": "localScale",
        "keys": [{"time": 0, "value": [2, 2, 2]}, {"time": 1, "value": [2, 2, 2]}]}]})");
    Write("Anim/C.json", R"({"parameters": [{"name": "Mix", "type": "float", "default": 0.5}],
        "layers": [{"states": [{"name": "M", "blendParameter": "Mix",
            "blend": [{"clip": "Anim/Ten", "threshold": 0}, {"clip": "Anim/Grow", "threshold": 1}]}]}]})");
    // Built by hand because Body needs its rest position before the controller is set, and MakeRig
    // leaves no room for that.
    GameObject* rider = GameObject::Create("Rider");
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&rider->transform(), false);
    body->transform().SetLocalPosition({2, 0, 0});
    auto* a = rider->AddComponent<Animator>();
    a->SetEnabled(false);
    auto overrides = std::make_shared<AnimatorOverrideController>(Resources::Load<AnimatorController>("Anim/C"));
    a->SetController(overrides);
    a->Update(0.1f);
    // Ten weighs half and brings 10; Grow has no position curve, so its half falls to the rest x
    // of 2: 5 + 1 = 6.
    EXPECT_NEAR(body->transform().localPosition().x, 6.0f, 1e-5f);
    ASSERT_TRUE(overrides->SetClip("Ten", Resources::Load<AnimationClip>("Anim/Four")));
    a->Update(0.1f);
    // Had rebinding taken the posed x of 6 as the new rest pose, this would read 2 + 3 = 5.
    EXPECT_NEAR(body->transform().localPosition().x, 3.0f, 1e-5f) << "half of 4, half of the rest x 2";
}

TEST_F(AnimatorTest, BlendAndLayersWeighTheirClips) {
    // The thresholds are listed from high to low, so the weights must follow their values and not
    // the listing order. At 0.25, Ten weighs 0.25 and Zero 0.75, which gives x 2.5.
    Write("Anim/C.json", R"({"parameters": [{"name": "Speed", "type": "float", "default": 0.25}],
        "layers": [
            {"name": "Base", "states": [{"name": "Move", "blendParameter": "Speed",
                "blend": [{"clip": "Anim/Ten", "threshold": 1}, {"clip": "Anim/Zero", "threshold": 0}]}]},
            {"name": "Top", "weight": 0.5, "states": [{"name": "Over", "clip": "Anim/Four"}]}]})");
    Animator& a = MakeRig("Anim/C");
    // Silences the upper layer so that the blend below can be read on its own first.
    a.SetLayerWeight(1, 0.0f);
    a.Update(0.1f);
    EXPECT_NEAR(BodyX(), 2.5f, 1e-5f);
    a.SetFloat(Crc32("Speed"), 0.5f);
    a.Update(0.1f);
    EXPECT_NEAR(BodyX(), 5.0f, 1e-5f);
    a.SetLayerWeight(a.GetLayerIndex("Top"), 0.5f);
    a.Update(0.1f);
    EXPECT_NEAR(BodyX(), 4.5f, 1e-5f);  // half of 5, half of 4
}

TEST_F(AnimatorTest, EnabledAnimatorsStepWithTheFrameAndDisabledOnesDoNot) {
    Write("Anim/C.json", R"({"layers": [{"states": [{"name": "R", "clip": "Anim/Ramp"}]}]})");
    Animator& automatic = MakeRig("Anim/C", true);
    Animator& manual = MakeRig("Anim/C", false);
    // Fifteen frames of 1/60 s make 0.25 s, a quarter of the one-second ramp and so x 0.5. The
    // manual rig gets nothing from these frames.
    StepFrames(15, 1.0 / 60.0);
    EXPECT_NEAR(automatic.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
    EXPECT_NEAR(BodyX(0), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(manual.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    // The animator's own speed scales the frame time: 0.25 so far plus 2 * 0.25 makes 0.75.
    automatic.speed = 2.0f;
    StepFrames(15, 1.0 / 60.0);
    EXPECT_NEAR(automatic.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, PlayStartsAStateAtANormalisedTime) {
    Write("Anim/C.json", R"({"layers": [{"states": [{"name": "Idle", "clip": "Anim/Zero"}, {"name": "R", "clip": "Anim/Ramp"}]}]})");
    Animator& a = MakeRig("Anim/C");
    ASSERT_TRUE(a.Play("R", 0, 0.25f));
    // Poses Body without moving time, so x shows the requested start: 0.25 of the way from 0 to 2.
    a.Update(0.0f);
    EXPECT_NEAR(BodyX(), 0.5f, 1e-5f);
    a.Play("R");  // without a time: goes on where it is
    a.Update(0.25f);
    // 0.25 from the first Play plus this step; a restart by the second Play would read 0.25.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    // One step of 0.25 into a fade of 0.5 is halfway.
    ASSERT_TRUE(a.CrossFade("Idle", 0.5f));
    a.Update(0.25f);
    EXPECT_NEAR(a.GetTransitionProgress(0), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, MalformedControllersFailWithTheNameAtFault) {
    struct Case {
        const char* json;
        const char* needle;
    };
    // Each case breaks one thing that linking must resolve, and the needle is text the error
    // message has to contain.
    const Case cases[] = {
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B"}]}]}]})", "unknown state \"B\""},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]}]})",
         "unknown parameter \"X\""},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})", "NoSuchBehaviour"},
        {R"({"parameters": [{"name": "P", "type": "vector"}]})", "unknown parameter type"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Every case gets its own path, so no load can meet the file of another case.
        const std::string path = "Anim/Bad" + std::to_string(i++);
        Write(path + ".json", c.json);
        try {
            (void)Resources::Load<AnimatorController>(path);
            ADD_FAILURE() << c.json;
        } catch (const std::exception& e) {
            // The catch takes any standard exception, so the message is what ties the failure to
            // the right name.
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, TemplateCopiesAnimateTheirOwnBones) {
    Write("Anim/C.json", R"({"layers": [{"states": [{"name": "R", "clip": "Anim/Ramp"}]}]})");
    // Controller, speed and update mode are set only on the template, so the checks on a copy also
    // show that they survive Instantiate.
    Write("Rigs/Rider.prefab.json", R"({"name": "Rider",
        "components": [{"type": "Animator", "enabled": false, "controller": "Anim/C", "speed": 2, "updateMode": 1}],
        "children": [{"name": "Body"}]})");
    GameObject* prefab = Resources::LoadTemplate("Rigs/Rider");
    ASSERT_NE(prefab, nullptr);
    GameObject* a = Instantiate(*prefab);
    GameObject* b = Instantiate(*prefab);
    Animator* animator = a->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->updateMode, Animator::UpdateMode::UnscaledTime);
    animator->Update(0.25f);  // speed 2: half the ramp
    EXPECT_NEAR(a->transform().Find("Body")->localPosition().x, 1.0f, 1e-5f);
    // This copy was never stepped; its Body would have moved only if the two copies shared their
    // bones.
    EXPECT_FLOAT_EQ(b->transform().Find("Body")->localPosition().x, 0.0f);
}

// Runs after the animator has posed its object.
class PoseReader final : public Cloneable<PoseReader> {
public:
    // The ramp never gives a negative x, so -1 left in place means the callback did not run.
    float seen = -1.0f;
    // Reads Body inside the callback, so the value shows that the pose was written before the
    // call.
    void OnAnimatorMove() override { seen = transform().Find("Body")->localPosition().x; }
};

TEST_F(AnimatorTest, ComponentsHearOfEachPose) {
    Write("Anim/C.json", R"({"layers": [{"states": [{"name": "R", "clip": "Anim/Ramp"}]}]})");
    Animator& a = MakeRig("Anim/C");
    auto* reader = a.gameObject().AddComponent<PoseReader>();
    a.Update(0.5f);
    // Half of the one-second ramp from 0 to 2.
    EXPECT_FLOAT_EQ(reader->seen, 1.0f);
}

} // namespace
} // namespace engine
