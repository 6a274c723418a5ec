/*
 * Checks the rotation convention, the conversions between local and world pose, the world-pose
 * cache, sibling order and the effects of reparenting. The tests build small hierarchies with
 * GameObject::Create on the EngineTest fixture and compare them with values worked out by hand.
 * The cache test instead multiplies the local poses up the chain, so its expected values do not
 * pass through the cache under test.
 */
#include <functional>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/TestSupport.h"
#include "engine/math/Quat.h"

namespace engine {
namespace {

using testing::EngineTest;

// Compares per component with a tolerance of 1e-4, for positions and for angles in degrees alike,
// and prints the actual vector on failure.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// One rotation in degrees, with the world directions that local z and y must have after it.
struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 up;
};

class EulerConvention : public EngineTest, public ::testing::WithParamInterface<EulerCase> {};

// Left-handed, y up, z forward: yaw +90 turns forward to +x (right), pitch +90 points it down,
// roll turns up towards -x; roll applies first, yaw last.
TEST_P(EulerConvention, TurnsTheAxesAsTheEngineConventionSays) {
    Transform& t = GameObject::Create("O")->transform();
    t.SetEulerAngles(GetParam().euler);
    ExpectNear(t.forward(), GetParam().forward);
    ExpectNear(t.up(), GetParam().up);
    // Reading the angles back gives the same triple because the cases keep pitch well below 90
    // degrees, where yaw and roll could no longer be told apart.
    ExpectNear(t.eulerAngles(), GetParam().euler);
}

// The last two cases fix the order of the turns. For {30, 90, 0}, pitch takes forward to (0, -0.5,
// 0.866), then yaw turns its z into x. For {0, 90, 90}, roll takes up to -x and yaw then takes
// that to +z; with yaw first, up would end at -x.
INSTANTIATE_TEST_SUITE_P(Cases, EulerConvention,
                         ::testing::Values(EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{45, 0, 0}, {0, -0.7071068f, 0.7071068f}, {0, 0.7071068f, 0.7071068f}},
                                           EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
                                           EulerCase{{30, 90, 0}, {0.8660254f, -0.5f, 0}, {0.5f, 0.8660254f, 0}},
                                           EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}}));

TEST_F(EngineTest, EulerAnglesReadInZeroTo360) {
    Transform& t = GameObject::Create("O")->transform();
    t.SetLocalEulerAngles({0, -90, 0});
    ExpectNear(t.localEulerAngles(), {0, 270, 0});
}

TEST_F(EngineTest, ChildPoseFollowsParentAndReparentingKeepsWorldOrLocal) {
    Transform& parent = GameObject::Create("P")->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& child = GameObject::Create("C", &parent)->transform();
    child.SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved to (12, 0,
    // 0).
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});

    // Without a parent, the local pose must take over what the old parent supplied: scale 2 and
    // yaw 90.
    child.SetParent(nullptr, true);
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.localScale(), {2, 2, 2});
    ExpectNear(child.eulerAngles(), {0, 90, 0});

    // The local (12, 0, 0) stays as it is and now means a different world point.
    child.SetParent(&parent, false);
    ExpectNear(child.localPosition(), {12, 0, 0});
    ExpectNear(child.position(), parent.TransformPoint({12, 0, 0}));
    // The child is a descendant of the parent at this point, so the call would close a loop. It
    // throws before anything is moved.
    EXPECT_THROW(parent.SetParent(&child), std::invalid_argument);
}

// World poses are cached: read a grandchild, change something above it, read it again.
TEST_F(EngineTest, CachedWorldPoseFollowsEveryChangeAbove) {
    Transform& root = GameObject::Create("R")->transform();
    Transform& mid = GameObject::Create("M", &root)->transform();
    Transform& leaf = GameObject::Create("L", &mid)->transform();
    Transform& other = GameObject::Create("O")->transform();
    other.SetPosition({0, 5, 0});
    leaf.SetLocalPosition({0, 0, 1});
    // The changes are applied in order and add up. After the reparenting step, mid hangs under
    // other, so the final turn of root must leave the leaf's pose alone.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"root position", [&] { root.SetPosition({1, 2, 3}); }},
        {"root local rotation", [&] { root.SetLocalRotation(Quat::Euler({0, 90, 0})); }},
        {"mid scale", [&] { mid.SetLocalScale({2, 3, 0.5f}); }},
        {"mid euler", [&] { mid.SetLocalEulerAngles({0, 0, 30}); }},
        {"mid rotate", [&] { mid.Rotate({0, 1, 0}, 45.0f); }},
        {"mid translate", [&] { mid.Translate({1, 0, 0}, Space::World); }},
        {"mid reparented keeping local", [&] { mid.SetParent(&other, false); }},
        {"root look-at", [&] { root.LookAt({5, 0, 5}); }},
    };
    for (const auto& [what, change] : changes) {
        (void)leaf.position();  // fills the cache
        // Without the read just before it, the cache could still be stale from the previous
        // change, and a missing invalidation would go unnoticed.
        change();
        glm::mat4 expected(1.0f);
        std::vector<const Transform*> chain;
        // Inserting at the front puts the topmost ancestor first, the order in which the matrices
        // must be multiplied.
        for (const Transform* t = &leaf; t; t = t->parent()) chain.insert(chain.begin(), t);
        for (const Transform* t : chain)
            expected = expected * glm::translate(glm::mat4(1.0f), t->localPosition()) *
                       glm::mat4_cast(t->localRotation()) * glm::scale(glm::mat4(1.0f), t->localScale());
        ExpectNear(leaf.position(), glm::vec3(expected[3]));
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf.localToWorldMatrix()[c], expected[c], 1e-4f))) << what;
    }
}

TEST_F(EngineTest, SiblingOrderCanBeChanged) {
    Transform& p = GameObject::Create("P")->transform();
    Transform& a = GameObject::Create("A", &p)->transform();
    Transform& b = GameObject::Create("B", &p)->transform();
    Transform& c = GameObject::Create("C", &p)->transform();
    EXPECT_EQ(c.GetSiblingIndex(), 2u);
    // The order goes from A, B, C to C, A, B, and with the next call to C, B, A.
    c.SetAsFirstSibling();
    a.SetAsLastSibling();
    EXPECT_EQ(p.GetChild(0), &c);
    EXPECT_EQ(p.GetChild(1), &b);
    EXPECT_EQ(p.GetChild(2), &a);
    b.SetParent(nullptr);
    EXPECT_EQ(p.childCount(), 2u);
    // P is root 0, so B follows it as root 1.
    EXPECT_EQ(b.GetSiblingIndex(), 1u) << "a new root goes after the scene's roots";
}

TEST_F(EngineTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("O");
    go->AddComponent<testing::Recorder>(&log, "r");
    go->transform().SetParent(&off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_TRUE(go->activeSelf());
    // Awake and OnEnable come from adding the component while the object is active. Moving it
    // under the inactive parent adds OnDisable, while its own active flag stays set.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
}

TEST_F(EngineTest, LookAtPointsForwardAtTheTarget) {
    Transform& t = GameObject::Create("O")->transform();
    t.SetPosition({1, 0, 0});
    // The direction is (0, 0, -5), a half turn about y, so up must not tilt.
    t.LookAt({1, 0, -5});
    ExpectNear(t.forward(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
}

} // namespace
} // namespace engine
