/*
 * Checks the order in which components receive lifecycle calls, and the rules for disabling,
 * destroying, stepping and counting them. The table-driven cases act on objects whose recorders
 * append to one shared log, then compare the whole log with an expected list, so a missing call
 * fails as surely as an extra one. The later tests use small components that act from inside a
 * callback, count their updates or do nothing, because those rules show in flags, exceptions and
 * counts. Each test gets its own engine and log from the fixture.
 */
#include <functional>

#include "engine/core/ComponentCensus.h"
#include "engine/core/TestSupport.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::Recorder;
using Log = std::vector<std::string>;

// One row of the table: `act` runs against a fresh engine and an empty log, and `expected` is the
// entire log at the moment `act` returns. `name` becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct LifecycleCase {
    const char* name;
    std::function<void(Engine&, Log&)> act;
    Log expected;
};

// Builds P(p1, p2) with children A(a) -> A/G(g) and B(b), under an inactive holder so nothing wakes
// until the case activates it.
GameObject* BuildTree(Log& log, GameObject*& holder) {
    holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject* p = GameObject::Create("P", &holder->transform());
    p->AddComponent<Recorder>(&log, "p1");
    p->AddComponent<Recorder>(&log, "p2");
    // Siblings are visited in creation order, so A's whole branch, G included, comes before B in
    // the expected logs.
    GameObject* a = GameObject::Create("A", &p->transform());
    a->AddComponent<Recorder>(&log, "a");
    GameObject::Create("G", &a->transform())->AddComponent<Recorder>(&log, "g");
    GameObject::Create("B", &p->transform())->AddComponent<Recorder>(&log, "b");
    return p;
}

class LifecycleOrder : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, RecordsCallsInOrder) {
    // The comparison happens while the engine is still alive, so OnDisable and OnDestroy calls
    // made at shutdown never belong in `expected`.
    GetParam().act(engine, log);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"AddToActiveObjectWakesAtOnceStartsInFrame",
                      [](Engine& e, Log& log) {
                          GameObject* go = GameObject::Create("O");
                          go->AddComponent<Recorder>(&log, "x", true);
                          go->AddComponent<Recorder>(&log, "y", true);
                          log.push_back("--frame");
                          // Each phase covers both components before the next begins, hence
                          // x.Start, y.Start and only then x.Update. The log has no FixedUpdate
                          // for this first step of 1/60 s; the cases that step twice see one in
                          // their second step.
                          e.Step(testing::kFrame);
                      },
                      {"x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable", "--frame", "x.Start", "y.Start",
                       "x.Update", "y.Update", "x.LateUpdate", "y.LateUpdate"}},
        LifecycleCase{"ActivationIsDepthFirstInComponentOrder",
                      [](Engine&, Log& log) {
                          GameObject* holder = nullptr;
                          BuildTree(log, holder);
                          holder->SetActive(true);
                      },
                      {"p1.Awake", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "a.Awake", "a.OnEnable", "g.Awake",
                       "g.OnEnable", "b.Awake", "b.OnEnable"}},
        LifecycleCase{"AnInstantiatedCopyWakesDepthFirstOnceWhole",
                      [](Engine&, Log& log) {
                          GameObject* holder = nullptr;
                          GameObject* p = BuildTree(log, holder);
                          // The original stays asleep under the inactive holder, so the calls
                          // logged here come from the copy, whose recorders write to the same log
                          // under the same tags.
                          Instantiate(*p);
                      },
                      {"p1.Awake", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "a.Awake", "a.OnEnable", "g.Awake",
                       "g.OnEnable", "b.Awake", "b.OnEnable"}},
        LifecycleCase{"InactiveChildSleepsUntilActivated",
                      [](Engine&, Log& log) {
                          GameObject* holder = nullptr;
                          GameObject* p = BuildTree(log, holder);
                          // Nothing is logged here, since the branch is already inactive through
                          // the holder and no hierarchy flag changes. It only makes the activation
                          // below pass A and G by.
                          p->transform().Find("A")->gameObject().SetActive(false);
                          holder->SetActive(true);
                          log.push_back("--activate A");
                          p->transform().Find("A")->gameObject().SetActive(true);
                      },
                      {"p1.Awake", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "b.Awake", "b.OnEnable", "--activate A",
                       "a.Awake", "a.OnEnable", "g.Awake", "g.OnEnable"}},
        LifecycleCase{"DeactivationDisablesDepthFirstAndReactivationSkipsAwake",
                      [](Engine&, Log& log) {
                          GameObject* holder = nullptr;
                          BuildTree(log, holder);
                          holder->SetActive(true);
                          log.clear();
                          holder->SetActive(false);
                          // Awake is missing from the second half because `awoken_` stays set
                          // until destruction; only OnEnable is repeated.
                          holder->SetActive(true);
                      },
                      {"p1.OnDisable", "p2.OnDisable", "a.OnDisable", "g.OnDisable", "b.OnDisable", "p1.OnEnable",
                       "p2.OnEnable", "a.OnEnable", "g.OnEnable", "b.OnEnable"}},
        LifecycleCase{"DisabledBehaviourAwakesButNeitherEnablesNorStarts",
                      [](Engine& e, Log& log) {
                          GameObject* holder = GameObject::Create("H");
                          holder->SetActive(false);
                          auto* r = holder->AddComponent<Recorder>(&log, "r", true);
                          // Disabling before the first activation means Refresh calls Awake but
                          // not Enable, so the component is not queued for Start and the first
                          // step logs nothing.
                          r->SetEnabled(false);
                          holder->SetActive(true);
                          e.Step(testing::kFrame);
                          log.push_back("--enable");
                          // OnEnable runs inside this call, while Start waits in the queue for the
                          // next step and precedes that step's FixedUpdate.
                          r->SetEnabled(true);
                          e.Step(testing::kFrame);
                      },
                      {"r.Awake", "--enable", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}},
        LifecycleCase{"StartRunsOnceAcrossReenables",
                      [](Engine& e, Log& log) {
                          auto* r = GameObject::Create("O")->AddComponent<Recorder>(&log, "r");
                          e.Step(testing::kFrame);
                          r->SetEnabled(false);
                          // Enable finds `started_` set and puts the component straight back on
                          // the update lists instead of the start queue, so the second step adds
                          // no Start.
                          r->SetEnabled(true);
                          e.Step(testing::kFrame);
                      },
                      {"r.Awake", "r.OnEnable", "r.Start", "r.OnDisable", "r.OnEnable"}},
        LifecycleCase{"DestroyWaitsForTheEndOfTheFrame",
                      [](Engine& e, Log& log) {
                          GameObject* go = GameObject::Create("O");
                          go->AddComponent<Recorder>(&log, "r", true);
                          GameObject::Create("C", &go->transform())->AddComponent<Recorder>(&log, "c");
                          e.Step(testing::kFrame);
                          log.clear();
                          // Only queues the destroy, so the object still gets all its steps in the
                          // next frame. The flush then disables the whole subtree before the first
                          // OnDestroy: r and c are both disabled, then both destroyed.
                          Destroy(go);
                          log.push_back("--after Destroy");
                          e.Step(testing::kFrame);
                      },
                      {"--after Destroy", "r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "c.OnDisable",
                       "r.OnDestroy", "c.OnDestroy"}},
        LifecycleCase{"NeverActiveObjectIsDestroyedWithoutCalls",
                      [](Engine& e, Log& log) {
                          GameObject* go = GameObject::Create("O");
                          // Must come before AddComponent, which would otherwise wake the recorder
                          // at once. A component that never awoke gets no OnDestroy either.
                          go->SetActive(false);
                          go->AddComponent<Recorder>(&log, "r");
                          Destroy(go);
                          e.Step(testing::kFrame);
                      },
                      {}},
        LifecycleCase{"ApplicationEventsReachActiveObjectsInHierarchyOrder",
                      [](Engine& e, Log& log) {
                          GameObject* holder = nullptr;
                          BuildTree(log, holder);
                          holder->SetActive(true);
                          // Done before the log is cleared, so b.OnDisable is discarded and b is
                          // simply absent from both events.
                          holder->transform().Find("P/B")->gameObject().SetActive(false);
                          log.clear();
                          e.SendApplicationPause(true);
                          e.SendApplicationQuit();
                      },
                      {"p1.Pause", "p2.Pause", "a.Pause", "g.Pause", "p1.Quit", "p2.Quit", "a.Quit", "g.Quit"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

class Disabler : public Cloneable<Disabler> {
public:
    explicit Disabler(GameObject* target) : target_(target) {}

protected:
    void OnEnable() override { target_->SetActive(false); }

private:
    GameObject* target_;
};

// Refresh flags the whole subtree active before making any call, so Second is already marked when
// First's OnEnable runs. The call loop reads the flag again for each component, which is what
// keeps Second's Awake from running.
TEST_F(EngineTest, AnOnEnableThatDeactivatesALaterSiblingKeepsItAsleep) {
    GameObject* holder = GameObject::Create("H");
    holder->SetActive(false);
    GameObject* second = GameObject::Create("Second", &holder->transform());
    second->AddComponent<Recorder>(&log, "s");
    GameObject* first = GameObject::Create("First", &holder->transform());
    // First was created last; without this move Second would wake before the Disabler could stop
    // it.
    first->transform().SetAsFirstSibling();
    first->AddComponent<Disabler>(second);
    holder->SetActive(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(second->activeInHierarchy());
}

class ImmediateDestroyer : public Cloneable<ImmediateDestroyer> {
public:
    GameObject* victim = nullptr;

protected:
    void OnEnable() override {
        if (victim) DestroyImmediate(victim);
    }
    void Update() override { DestroyImmediate(&gameObject()); }
};

TEST_F(EngineTest, DestroyImmediateIsRefusedDuringActivationButWorksInUpdate) {
    GameObject* holder = GameObject::Create("H");
    holder->SetActive(false);
    auto* d = holder->AddComponent<ImmediateDestroyer>();
    d->victim = GameObject::Create("Victim");
    // Activation holds a CallScope, so `calls_` is above zero and DestroyNow throws. The scope
    // unwinds with the exception, and `d` never reaches the start queue, so its Update does not
    // run in the step below.
    EXPECT_THROW(holder->SetActive(true), std::logic_error);

    Ref<GameObject> self(GameObject::Create("Self"));
    self->AddComponent<ImmediateDestroyer>();
    // `victim` is null here, so OnEnable does nothing. Update runs outside any CallScope, which is
    // why the object may free itself there; the update list then finds its slot cleared and leaves
    // the component alone.
    engine.Step(testing::kFrame);
    EXPECT_FALSE(self) << "an immediate destroy takes effect at once";
}

class Counter : public Cloneable<Counter> {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

class NoSteps : public Cloneable<NoSteps> {};

TEST_F(EngineTest, ComponentsWithoutAnUpdateLeaveTheUpdateList) {
    GameObject* go = GameObject::Create("O");
    go->AddComponent<NoSteps>();
    auto* counter = go->AddComponent<Counter>();
    StepFrames(3);
    // Start and the first Update share a frame, so three frames give three updates.
    EXPECT_EQ(counter->updates, 3);
    // Run drops a component after a step whose `noStep_` bit is set, which leaves only `counter`
    // listed.
    EXPECT_EQ(engine.lifecycle().updateCount(), 1u);
}

class CountedBase : public Cloneable<CountedBase> {};
class CountedDerived : public CountedBase {};  // no Cloneable of its own: no type record

TEST_F(EngineTest, TheCensusCountsComponentsAsTheyWakeByTheirExactType) {
    // Looks up the count under the full type name, giving 0 for a type that has no entry yet.
    const auto count = [](const char* type) {
        const auto all = ComponentCensus::ByTypeName();
        const auto it = all.find(std::string("engine::(anonymous namespace)::") + type);
        return it == all.end() ? 0L : it->second;
    };
    // The census is not read through an engine, so the test measures growth from these starting
    // counts.
    const long base = count("CountedBase"), derived = count("CountedDerived");
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject* go = GameObject::Create("O", &holder->transform());
    go->AddComponent<CountedBase>();
    go->AddComponent<CountedBase>();
    go->AddComponent<CountedDerived>();
    EXPECT_EQ(count("CountedBase"), base) << "asleep: not counted yet";
    holder->SetActive(true);
    // Growth is 2 and not 3: the derived component is counted under its own name only.
    EXPECT_EQ(count("CountedBase"), base + 2);
    EXPECT_EQ(count("CountedDerived"), derived + 1);
    GameObject::Create("P")->AddComponent<CountedBase>();
    EXPECT_EQ(count("CountedBase"), base + 3);
}

} // namespace
} // namespace engine
