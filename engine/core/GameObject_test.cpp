/*
 * Tests how objects are found, how component lookups resolve types, when destroys take effect and
 * how messages travel between threads and frames. The EngineTest cases build a small tree, step
 * the engine where queued work has to run, and then look at Refs or at what a Listener recorded.
 * One case makes its own Engine instead, so that it can end it while another thread is still
 * posting.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

using testing::EngineTest;

class Tag : public Cloneable<Tag> {
public:
    int value = 0;
};

// Has one handler that takes text and one that takes none, and keeps what arrived in order. Mute
// also notes the frame and the thread, which lets a test prove when and where delivery happened.
class Listener : public Cloneable<Listener> {
public:
    Listener() {
        RegisterMessage("MuteGame", &Listener::Mute);
        RegisterMessage("Ping", &Listener::Ping);
    }
    std::vector<std::string> got;
    int frame = -1;
    std::thread::id thread;

private:
    void Mute(const std::string& text) {
        got.push_back("Mute:" + text);
        frame = Time::frameCount();
        thread = std::this_thread::get_id();
    }
    void Ping() { got.push_back("Ping"); }
};

TEST_F(EngineTest, FindsObjectsByNameAndPathAmongActiveOnes) {
    GameObject* global = GameObject::Create("Global");
    GameObject* character = GameObject::Create("Character", &global->transform());
    GameObject* board = GameObject::Create("Board", &character->transform());
    EXPECT_EQ(GameObject::Find("Board"), board);
    EXPECT_EQ(GameObject::Find("Global/Character/Board"), board);
    EXPECT_EQ(global->transform().Find("Character/Board"), &board->transform());
    EXPECT_EQ(global->transform().Find("Character/Nope"), nullptr);
    EXPECT_EQ(global->transform().Find("Board"), nullptr) << "Transform::Find walks a path, not the whole tree";
    character->SetActive(false);
    // Board's own flag is still on; its inactive parent alone hides it from the search.
    EXPECT_EQ(GameObject::Find("Board"), nullptr);
    EXPECT_EQ(global->transform().Find("Character/Board"), &board->transform()) << "inactive children are found";
}

TEST_F(EngineTest, ComponentLookupsFollowHierarchyOrderAndInactiveOnlyWhenAsked) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* b = GameObject::Create("B", &root->transform());
    GameObject* a1 = GameObject::Create("A1", &a->transform());
    // The tags are added in the order B, A1, A, so the expected ta, ta1, tb can come from walking
    // the hierarchy but not from the order of creation.
    auto* tb = b->AddComponent<Tag>();
    auto* ta1 = a1->AddComponent<Tag>();
    auto* ta = a->AddComponent<Tag>();
    EXPECT_EQ(root->GetComponentInChildren<Tag>(), ta);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>(), (std::vector<Tag*>{ta, ta1, tb}));
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>(), (std::vector<Tag*>{tb}));
    EXPECT_EQ(root->GetComponentsInChildren<Tag>(true), (std::vector<Tag*>{ta, ta1, tb}));
    // A1 is inactive through its parent A, so both are passed over, and Root, which is active, has
    // no Tag.
    EXPECT_EQ(a1->GetComponentInParent<Tag>(), nullptr);
    EXPECT_EQ(a1->GetComponentInParent<Tag>(true), ta1);
    a1->GetComponent<Tag>()->value = 1;
    // The search begins at the object itself, so A1's own transform wins over those of its
    // parents.
    EXPECT_EQ(a1->GetComponentInParent<Transform>(true), &a1->transform());
}

class Base : public Cloneable<Base> {};
class Derived : public Cloneable<Derived, Base> {};
class Uncloned : public Tag {};  // derived without its own Cloneable: shares Tag's type record
class Named {
public:
    virtual ~Named() = default;
};
// Named is not a Component, so a lookup for it takes the plain dynamic_cast branch of As and
// learns nothing.
class NamedTag : public Cloneable<NamedTag>, public Named {};

// GetComponent answers by type ids learnt per pair of types: the same answers as a dynamic_cast,
// whatever order the types are first asked in.
TEST_F(EngineTest, GetComponentFindsBaseClassesInterfacesAndUnclonedSubclasses) {
    GameObject* a = GameObject::Create("A");
    auto* derived = a->AddComponent<Derived>();
    auto* tag = a->AddComponent<Tag>();
    GameObject* b = GameObject::Create("B");
    auto* uncloned = b->AddComponent<Uncloned>();
    auto* named = b->AddComponent<NamedTag>();
    // An answer not yet known is learnt in the first round and read back in the second; both must
    // agree.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->GetComponent<Base>(), derived);
        EXPECT_EQ(a->GetComponent<Derived>(), derived);
        EXPECT_EQ(a->GetComponent<Tag>(), tag);
        // Asked of a plain Tag before the next line asks it of a real Uncloned: a "no" learnt here
        // must not be given there as well.
        EXPECT_EQ(a->GetComponent<Uncloned>(), nullptr);
        EXPECT_EQ(b->GetComponent<Uncloned>(), uncloned);
        EXPECT_EQ(b->GetComponent<Tag>(), uncloned);
        EXPECT_EQ(b->GetComponent<Base>(), nullptr);
        EXPECT_EQ(b->GetComponent<Named>(), static_cast<Named*>(named));
        // The transform comes first on the object but is no Behaviour, so the first hit is the
        // component at index 1.
        EXPECT_EQ(b->GetComponent<Behaviour>(), uncloned);
        EXPECT_EQ(b->GetComponent<Component>(), &b->transform());
        EXPECT_EQ(b->GetComponent<Transform>(), &b->transform());
        std::vector<Tag*> tags;
        b->GetComponents(tags);
        // NamedTag derives from Component beside Tag and not from it, so it stays out of the list.
        EXPECT_EQ(tags, (std::vector<Tag*>{uncloned}));
    }
}

TEST_F(EngineTest, RefReadsNullOnlyAfterTheDeferredDestroy) {
    GameObject* go = GameObject::Create("O");
    Ref<GameObject> obj(go);
    Ref<Tag> tag(go->AddComponent<Tag>());
    // A Ref converted to a base type follows the same component and has to go null together with
    // the original Ref.
    Ref<Component> asBase = tag;
    Destroy(go);
    EXPECT_TRUE(obj) << "a destroy waits for the end of the frame";
    engine.Step(testing::kFrame);
    EXPECT_FALSE(obj);
    EXPECT_EQ(tag, nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
}

struct Ungroundable {
    virtual ~Ungroundable() = default;
    virtual void Unground() = 0;
};

class Prop : public Cloneable<Prop>, public Ungroundable {
public:
    void Unground() override {}
};

// The Ref is made from a pointer to Ungroundable, a type with no tie to Component, and must still
// notice when the object behind it is freed.
TEST_F(EngineTest, ARefToAnInterfaceReadsNullOnceItsComponentIsGone) {
    GameObject* go = GameObject::Create("Prop");
    Ref<Ungroundable> ref(static_cast<Ungroundable*>(go->AddComponent<Prop>()));
    EXPECT_TRUE(ref);
    Destroy(go);
    engine.Step(testing::kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("O");
    Ref<Tag> tag(go->AddComponent<Tag>());
    Destroy(tag.get());
    engine.Step(testing::kFrame);
    EXPECT_FALSE(tag);
    // The one component left is the transform. It cannot be destroyed by itself, since an object
    // has exactly one for its whole life.
    EXPECT_EQ(go->componentCount(), 1u);
    EXPECT_THROW(Destroy(&go->transform()), std::invalid_argument);
}

TEST_F(EngineTest, ASecondTransformIsRefused) {
    GameObject* go = GameObject::Create("O");
    // This overload sees the type at run time only, so the refusal is an exception here, where the
    // template overload fails to compile.
    EXPECT_THROW(go->AddComponent(std::make_unique<Transform>()), std::invalid_argument);
    EXPECT_THROW(go->AddComponent(std::unique_ptr<Component>()), std::invalid_argument);
    // Both refusals come before anything is stored, so the object is left as it was.
    EXPECT_EQ(go->componentCount(), 1u);
    EXPECT_NE(nullptr, go->AddComponent(std::unique_ptr<Component>(std::make_unique<Tag>())));
}

TEST_F(EngineTest, TimedDestroyWaitsForScaledTime) {
    Ref<GameObject> obj(GameObject::Create("O"));
    Destroy(obj.get(), 0.5f);
    // The delay has to end after frame 20 and by frame 35. With a fixed step at time scale 1 that
    // means a step between about 0.5 / 35 = 0.014 and 0.5 / 20 = 0.025 seconds.
    StepFrames(20);
    EXPECT_TRUE(obj);
    StepFrames(15);
    EXPECT_FALSE(obj);
}

TEST_F(EngineTest, SendMessageCallsEveryHandlerOnTheObjectAtOnce) {
    GameObject* go = GameObject::Create("Global");
    auto* first = go->AddComponent<Listener>();
    auto* second = go->AddComponent<Listener>();
    go->AddComponent<Tag>();
    // The count is of components that handled the message: the two Listeners. The Tag has no
    // handler and adds nothing.
    EXPECT_EQ(go->SendMessage("MuteGame", "x"), 2);
    EXPECT_EQ(go->SendMessage("Ping"), 2);
    EXPECT_EQ(go->SendMessage("Unknown"), 0);
    EXPECT_EQ(first->got, (std::vector<std::string>{"Mute:x", "Ping"}));
    EXPECT_EQ(second->got, first->got);
}

TEST_F(EngineTest, PostedMessageFromAWorkerArrivesOnTheMainThreadInALaterFrame) {
    auto* listener = GameObject::Create("Global")->AddComponent<Listener>();
    // Global now sits in the scene that survives loads, so delivery by name has to look there too.
    DontDestroyOnLoad(&listener->gameObject());
    engine.Step(testing::kFrame);
    const int postedIn = Time::frameCount();
    std::thread worker([] { PostMessage("Global", "MuteGame", "from worker"); });
    worker.join();
    // The worker has been joined, so reading got is no race, and its being empty shows that the
    // post did not run the handler on the worker itself.
    EXPECT_TRUE(listener->got.empty());
    engine.Step(testing::kFrame);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"Mute:from worker"}));
    // Stepping raises the frame count by one, so the message was delivered in the very next step.
    EXPECT_EQ(listener->frame, postedIn + 1);
    EXPECT_EQ(listener->thread, std::this_thread::get_id());
}

TEST_F(EngineTest, WorkPostedFromAWorkerRunsOnTheMainThreadInOrderWithMessages) {
    auto* listener = GameObject::Create("Global")->AddComponent<Listener>();
    std::vector<std::string> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        PostMessage("Global", "Ping");
        RunOnMainThread([&] {
            // Copies the list as it stands when the work runs; finding Ping in it proves that the
            // earlier post was delivered first. The captured locals outlive the step that runs
            // this.
            order = listener->got;
            ranOn = std::this_thread::get_id();
        });
    });
    worker.join();
    engine.Step(testing::kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"Ping"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(EngineLifetime, PostsRacingTheEnginesEndReachItOrAreDropped) {
    // A worker keeps posting while the main thread ends the engine, as a store request does
    // at exit: every post lands in a living queue or is dropped, none in a freed one.
    std::atomic<bool> stop{false};
    // Declared outside the block so that the thread goes on posting, and can still be joined,
    // after the Engine is gone.
    std::thread worker;
    {
        Engine engine;
        worker = std::thread([&] {
            while (!stop.load()) {
                PostMessage("Global", "Ping");
                RunOnMainThread([] {});
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Gives the worker a stretch of posting with no engine at all, after the stretch with a living
    // one above.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop.store(true);
    worker.join();
    EXPECT_FALSE(Engine::Exists());
}

TEST_F(EngineTest, MessagePostedDuringAFrameWaitsForTheNext) {
    auto* listener = GameObject::Create("Global")->AddComponent<Listener>();
    // No object has this name; the post must vanish without disturbing the ones that follow.
    PostMessage("Nobody", "MuteGame", "dropped");
    struct Poster : Cloneable<Poster> {
        void Update() override { PostMessage("Global", "Ping"); }
    };
    GameObject::Create("P")->AddComponent<Poster>();
    engine.Step(testing::kFrame);
    EXPECT_TRUE(listener->got.empty());
    engine.Step(testing::kFrame);
    // The Ping from the first step's Update arrives in the second step. The second step's Update
    // posts another, which is still waiting, so the list holds one and not two.
    EXPECT_EQ(listener->got, (std::vector<std::string>{"Ping"}));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

class ThrowsOnDestroy : public Cloneable<ThrowsOnDestroy> {
protected:
    void OnDestroy() override { throw std::runtime_error("fault in OnDestroy"); }
};

// Refs are used because both objects are freed during the test. The exception leaves the first
// Step once Faulty is gone, so Next, queued behind it, lives until the second Step takes up the
// queue.
TEST_F(EngineTest, AThrowingOnDestroyStillFreesItsObjectAndLeavesLaterDestroysQueued) {
    Ref<GameObject> faulty(GameObject::Create("Faulty"));
    faulty->AddComponent<ThrowsOnDestroy>();
    Ref<GameObject> next(GameObject::Create("Next"));
    Destroy(faulty.get());
    Destroy(next.get());
    EXPECT_THROW(engine.Step(testing::kFrame), std::runtime_error);
    EXPECT_FALSE(faulty);
    EXPECT_TRUE(next);
    engine.Step(testing::kFrame);
    EXPECT_FALSE(next);
}

} // namespace
} // namespace engine
