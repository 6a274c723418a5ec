/*
 * Tests what a copy takes from its original, where it is placed and when it wakes. The cases build
 * an object, instantiate it and compare the two; Spinner supplies plain fields, a reference into
 * the tree and one out of it. The last case checks that a component which cannot copy its full
 * type is refused.
 */
#include "engine/core/CloneMap.h"
#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

using testing::EngineTest;

class Spinner : public Cloneable<Spinner> {
public:
    float speed = 1;
    std::vector<int> data;
    Ref<Transform> target;  // inside the tree: the copy points at its own child
    Ref<GameObject> outside;

    // Remaps target alone; outside is left as copied and so still points at the same object as the
    // original's.
    void RemapReferences(const CloneMap& map) override { map.Remap(target); }

protected:
    // Assigns the result either way, because the copied field arrives holding the original's true
    // and would otherwise hide a missing child.
    void Awake() override { sawChildOnAwake = transform().Find("Wheel") != nullptr; }

public:
    bool sawChildOnAwake = false;
};

TEST_F(EngineTest, InstantiateCopiesTheTreeFieldsAndNamesTheCopy) {
    GameObject* other = GameObject::Create("Other");
    GameObject* original = GameObject::Create("Board");
    original->SetLayer(9);
    GameObject* wheel = GameObject::Create("Wheel", &original->transform());
    auto* spinner = original->AddComponent<Spinner>();
    spinner->speed = 4;
    spinner->data = {1, 2};
    spinner->target = &wheel->transform();
    spinner->outside = other;
    // Switched off to show that the copy keeps a child's own flag; Transform::Find still reaches
    // it.
    wheel->SetActive(false);

    GameObject* copy = Instantiate(*original);
    EXPECT_EQ(copy->name(), "Board (Clone)");
    EXPECT_EQ(copy->layer(), 9);
    Transform* copyWheel = copy->transform().Find("Wheel");
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_FALSE(copyWheel->gameObject().activeSelf());
    auto* copied = copy->GetComponent<Spinner>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, spinner);
    EXPECT_EQ(copied->speed, 4);
    EXPECT_EQ(copied->data, (std::vector<int>{1, 2}));
    EXPECT_EQ(copied->target.get(), copyWheel);
    EXPECT_EQ(copied->outside.get(), other);
    EXPECT_TRUE(copied->sawChildOnAwake) << "the copy wakes once it is whole";

    GameObject* again = Instantiate(*copy);
    EXPECT_EQ(again->name(), "Board (Clone) (Clone)");
}

TEST_F(EngineTest, InstantiatePlacesLocallyOrInWorldSpaceUnderAParent) {
    GameObject* original = GameObject::Create("T");
    original->transform().SetPosition({1, 2, 3});
    Transform& parent = GameObject::Create("P")->transform();
    parent.SetPosition({10, 0, 0});

    // The local pose is kept, so x is 10 + 1 = 11. The next line keeps the world pose instead,
    // which makes the local x 1 - 10 = -9.
    EXPECT_EQ(Instantiate(*original, &parent)->transform().position(), glm::vec3(11, 2, 3));
    EXPECT_EQ(Instantiate(*original, &parent, true)->transform().position(), glm::vec3(1, 2, 3));
    GameObject* placed = Instantiate(*original, glm::vec3(5, 5, 5), glm::quat(1, 0, 0, 0), &parent);
    EXPECT_EQ(placed->transform().position(), glm::vec3(5, 5, 5));
    EXPECT_EQ(placed->transform().parent(), &parent);
    // Three copies were made under the parent; the original is still a root.
    EXPECT_EQ(parent.childCount(), 3u);
}

TEST_F(EngineTest, TemplatesNeverWakeButTheirCopiesDo) {
    GameObject* tmpl = GameObject::Create("Pickup", engine.scenes().templateScene());
    tmpl->AddComponent<testing::Recorder>(&log, "t");
    EXPECT_FALSE(tmpl->activeInHierarchy());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GameObject::Find("Pickup"), nullptr);

    // Passing a component copies its whole object and gives back the copy's matching component.
    auto* copy = Instantiate(*tmpl->GetComponent<testing::Recorder>());
    EXPECT_EQ(copy->gameObject().name(), "Pickup (Clone)");
    // Compares the addresses of the names, so it must be the same scene and not one with an equal
    // name.
    EXPECT_EQ(&copy->gameObject().scene()->name(), &engine.scenes().GetActiveScene().name());
    // The copied Recorder writes to the same log, which was empty until now, so both entries come
    // from the copy.
    EXPECT_EQ(log, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

// Has no Cloneable of its own, so its inherited Clone makes a Spinner.
class Derived : public Spinner {};

TEST_F(EngineTest, ACloneThatSlicesTheTypeIsRefused) {
    GameObject* go = GameObject::Create("O");
    // Adding such a component is accepted; the refusal comes when the object is copied.
    go->AddComponent<Derived>();
    EXPECT_THROW(Instantiate(*go), std::logic_error);
}

} // namespace
} // namespace engine
