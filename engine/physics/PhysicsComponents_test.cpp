/*
 * Tests the physics components through whole engine frames: falling bodies, triggers, layers, the
 * character controller, a car on wheels, a ragdoll and the lifetime of the world. Objects are
 * built from components, frames are stepped, and then transforms and contact calls are compared
 * with values worked out from the scene. ContactLog components write their calls as strings to a
 * log, so counting equal strings shows who heard what and how often. The last test runs one scene
 * in two engines and demands identical poses and logs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
namespace {

/// Writes every contact call it gets as "<tag>.<Call>:<other object>".
class ContactLog : public Cloneable<ContactLog> {
public:
    // The log is borrowed and must outlive the component. Several components may share one, which
    // keeps their calls in a single order.
    ContactLog(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    glm::vec3 lastRelativeVelocity{0.0f};
    int lastContactCount = 0;
    glm::vec3 lastNormal{0.0f};

protected:
    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o.gameObject()); }
    void OnTriggerExit(Collider& o) override { Note("TriggerExit", o.gameObject()); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.gameObject);
        lastRelativeVelocity = c.relativeVelocity;
        lastContactCount = c.contactCount();
        // GetContact(0) needs at least one contact. Without one, `lastNormal` keeps the value from
        // an earlier collision.
        if (c.contactCount() > 0) lastNormal = c.GetContact(0).normal;
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.gameObject); }
    void OnControllerColliderHit(const ControllerColliderHit& h) override { Note("ControllerHit", *h.gameObject); }

private:
    void Note(const char* call, GameObject& other) { log_->push_back(tag_ + "." + call + ":" + other.name()); }
    std::vector<std::string>* log_;
    std::string tag_;
};

class PhysicsComponentsTest : public testing::EngineTest {
protected:
    PhysicsComponentsTest() { Time::SetFixedDeltaTime(1.0f / 30.0f); }

    // Layer and position are set before the collider is added, so it starts out in the right layer
    // and place. Without `dynamic` there is no Rigidbody, and the box is fixed scenery.
    GameObject* Box(const char* name, glm::vec3 position, glm::vec3 size, const char* layer, bool dynamic,
                    bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(LayerMask::NameToLayer(layer));
        go->transform().SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (dynamic) go->AddComponent<Rigidbody>();
        return go;
    }

    // Matches whole entries, so tag, call and object name must all be equal.
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

TEST_F(PhysicsComponentsTest, ABodyFallsOntoTheStreetAndBothObjectsHearTheCollisionOnce) {
    GameObject* ground = Box("Street", {0, -0.5f, 0}, {50, 1, 50}, "Ground", false);
    auto* groundLog = ground->AddComponent<ContactLog>(&log, "street");
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, "Default", true);
    auto* crateLog = crate->AddComponent<ContactLog>(&log, "crate");
    StepFrames(120);
    // The street's top is at y = 0 (centre -0.5, height 1), so a 1 m crate rests with its centre
    // at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(Count("crate.CollisionEnter:Street"), 1);
    EXPECT_EQ(Count("street.CollisionEnter:Crate"), 1);
    // Seen from the crate the street comes up at it; seen from the street, the crate comes down.
    EXPECT_GT(crateLog->lastRelativeVelocity.y, 5.0f);
    // The crate falls 2.5 m, which at 9.81 m/s² ends at about 7 m/s, so 5 leaves room. Each side
    // gets the other's motion relative to itself, hence the opposite signs.
    EXPECT_LT(groundLog->lastRelativeVelocity.y, -5.0f);
    EXPECT_GT(crateLog->lastContactCount, 0);
    // The normal points toward the object that receives the call: up for the crate, down for the
    // street.
    EXPECT_NEAR(crateLog->lastNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(groundLog->lastNormal.y, -1.0f, 1e-3f);
    // A raycast finds the crate's collider and reports the body's transform.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(&hit.collider->gameObject(), crate);
    EXPECT_EQ(hit.transform, &crate->transform());
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
    // From y = 5 down to the crate's top at y = 1.
    EXPECT_NEAR(hit.distance, 4.0f, 0.06f);
}

TEST_F(PhysicsComponentsTest, TriggerCallsReachBothSidesOnceAndAnExitFollowsADeactivation) {
    GameObject* zone = Box("Zone", {0, 0, 4}, {4, 4, 1}, "Sensor", false, true);
    zone->AddComponent<ContactLog>(&log, "zone");
    GameObject* ball = Box("Ball", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, "Rider", true);
    ball->AddComponent<ContactLog>(&log, "ball");
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // At 6 m/s the ball moves 0.2 m in a fixed step of 1/30 s. It overlaps the zone from z = 3.25
    // to 4.75, about seven steps, so it cannot jump over it. Gravity is off to keep it on that
    // line.
    rb->SetVelocity({0, 0, 6});
    StepFrames(120);
    EXPECT_EQ(Count("zone.TriggerEnter:Ball"), 1);
    EXPECT_EQ(Count("ball.TriggerEnter:Zone"), 1);
    EXPECT_EQ(Count("zone.TriggerExit:Ball"), 1);
    EXPECT_EQ(Count("ball.TriggerExit:Zone"), 1);

    // A second ball parks in the zone and is switched off: the zone still hears it leave.
    GameObject* parked = Box("Parked", {0, 0, 4}, {0.5f, 0.5f, 0.5f}, "Rider", true);
    parked->GetComponent<Rigidbody>()->SetUseGravity(false);
    StepFrames(4);
    EXPECT_EQ(Count("zone.TriggerEnter:Parked"), 1);
    // The ball is switched off while still overlapping, so the exit has to come from the
    // deactivation and not from movement.
    parked->SetActive(false);
    StepFrames(4);
    EXPECT_EQ(Count("zone.TriggerExit:Parked"), 1);
}

TEST_F(PhysicsComponentsTest, ARuntimeLayerChangeTakesEffectAtTheNextStep) {
    Box("Street", {0, -0.5f, 0}, {50, 1, 50}, "Ground", false);
    // Starts 0.01 m above the street, so it is at rest on it before its layer changes. The change
    // must then end a contact that already exists, not just prevent new ones.
    GameObject* limb = Box("Limb", {0, 0.26f, 0}, {0.5f, 0.5f, 0.5f}, "Rider", true);
    StepFrames(30);
    EXPECT_NEAR(limb->transform().position().y, 0.25f, 0.05f);
    limb->SetLayer(LayerMask::NameToLayer("Shadow"));  // collides with nothing
    StepFrames(30);
    EXPECT_LT(limb->transform().position().y, -1.0f);
}

TEST_F(PhysicsComponentsTest, TheCharacterControllerReportsItsHitsAndPassesThroughWhenDisabled) {
    Box("Street", {0, -0.5f, 0}, {50, 1, 50}, "Ground", false);
    Box("Wall", {0, 1, 3}, {6, 2, 0.5f}, "Environment", false);
    GameObject* skater = GameObject::Create("Skater");
    skater->SetLayer(LayerMask::NameToLayer("Skater"));
    skater->transform().SetPosition({0, 0.1f, 0});
    auto* cc = skater->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    cc->SetSkinWidth(0.02f);
    skater->AddComponent<ContactLog>(&log, "skater");
    // Starting 0.1 m up, a move of 0.2 m down is sure to reach the street, and that one move must
    // report it exactly once.
    cc->Move({0, -0.2f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(Count("skater.ControllerHit:Street"), 1);
    // The moves add up to 4 m, but the wall's near face is at z = 2.75. The small downward part
    // keeps the controller pressed to the street.
    for (int i = 0; i < 20; ++i) cc->Move({0, -0.01f, 0.2f});
    EXPECT_LT(skater->transform().position().z, 2.3f);
    EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
    EXPECT_GT(Count("skater.ControllerHit:Wall"), 0);
    // Debris-style ignore: the wall no longer stops it.
    Physics::IgnoreCollision(cc, GameObject::Find("Wall")->GetComponent<BoxCollider>());
    // Ten moves add 2 m, enough to get past the wall's far face at z = 3.25.
    for (int i = 0; i < 10; ++i) cc->Move({0, 0, 0.2f});
    EXPECT_GT(skater->transform().position().z, 3.5f);
    // Disabled (a crash), it moves freely.
    cc->SetEnabled(false);
    // The street lies straight below, so ending under y = -4 shows that nothing stopped the move.
    cc->Move({0, -5, 0});
    EXPECT_LT(skater->transform().position().y, -4.0f);
}

TEST_F(PhysicsComponentsTest, LayerMasksAndIgnoredLayerPairsFollowTheProjectSettings) {
    // The project settings are expected to hold Skater as layer 10 and Rider as layer 11, so the
    // mask has just those two bits.
    EXPECT_EQ(LayerMask::GetMask({"Skater", "Rider"}), (1u << 10) | (1u << 11));
    // An unknown name gives layer -1, which must be skipped rather than used as a shift.
    EXPECT_EQ(LayerMask::GetMask({"NoSuchLayer"}), 0u);
    EXPECT_EQ(LayerMask::LayerToName(23), "HamsterBall");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 11));
    const int ground = LayerMask::NameToLayer("Ground"), debris = LayerMask::NameToLayer("Debris");
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(ground, debris));
    Physics::IgnoreLayerCollision(ground, debris);
    // The pair was set as (ground, debris) and is read back the other way round, since ignoring
    // must hold in both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(debris, ground));
    // Restoring the pair checks the way back and also leaves the settings as they were found.
    Physics::IgnoreLayerCollision(ground, debris, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(debris, ground));
}

TEST_F(PhysicsComponentsTest, ACarTemplateDrivesOnItsWheelColliders) {
    Box("Street", {0, -0.5f, 0}, {200, 1, 200}, "Ground", false);
    GameObject* car = GameObject::Create("Car");
    car->SetLayer(LayerMask::NameToLayer("Vehicle"));
    car->transform().SetPosition({0, 0.9f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000.0f);
    // The collider sits on a child object, while the Rigidbody is on the car itself, so the body
    // has to pick up shapes from below it in the hierarchy.
    GameObject* body = GameObject::Create("Collision", &car->transform());
    body->SetLayer(car->layer());
    body->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.0f});
    // A centre of mass 0.3 m below the car's origin makes it less likely to tip on its wheels.
    rb->SetCenterOfMass({0, -0.3f, 0});
    std::vector<WheelCollider*> wheels;
    // The first two are the front wheels (z = 1.4) and the last two the rear; the indices used
    // below rely on this order.
    for (glm::vec3 p : {glm::vec3(-0.8f, -0.2f, 1.4f), glm::vec3(0.8f, -0.2f, 1.4f), glm::vec3(-0.8f, -0.2f, -1.4f),
                        glm::vec3(0.8f, -0.2f, -1.4f)}) {
        GameObject* w = GameObject::Create("Wheel", &car->transform());
        w->transform().SetLocalPosition(p);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->SetRadius(0.35f);
        wheels.push_back(wc);
    }
    // Gives the car time to drop onto its suspension before the wheels are asked whether they
    // touch the ground.
    StepFrames(60);
    for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
    // Drives the rear wheels. Two times 600 over a radius of 0.35 m is about 3430 N, or 3.4 m/s²
    // for 1000 kg before any losses, so 3 m/s takes roughly a second.
    for (auto* w : {wheels[2], wheels[3]}) w->SetMotorTorque(600.0f);
    StepFrames(120);
    EXPECT_GT(rb->velocity().z, 3.0f);
    EXPECT_GT(car->transform().position().z, 3.0f);
    glm::vec3 pos;
    glm::quat rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_LT(pos.y, car->transform().position().y);
    RaycastHit ground;
    ASSERT_TRUE(wheels[0]->GetGroundHit(ground));
    EXPECT_EQ(ground.collider->gameObject().name(), "Street");
}

// Builds a small ragdoll of four boxes from a table, carries it through a kinematic phase, then
// lets it fall and checks that no joint broke or stretched.
TEST_F(PhysicsComponentsTest, ARagdollTemplateFallsAndStaysConnected) {
    Box("Street", {0, -0.5f, 0}, {50, 1, 50}, "Ground", false);
    GameObject* rider = GameObject::Create("Rider");
    rider->transform().SetPosition({0, 3, 0});
    struct Limb {
        const char* name;
        const char* parent;
        glm::vec3 local;  // position under its parent limb
        glm::vec3 size;
        int joint;  // 0 none, 1 character, 2 hinge
    };
    // A parent must be listed before its children, because the loop looks for it among the limbs
    // already made.
    const Limb limbs[] = {
        {"Pelvis", nullptr, {0, 0, 0}, {0.4f, 0.3f, 0.25f}, 0},
        {"MiddleSpine", "Pelvis", {0, 0.4f, 0}, {0.4f, 0.5f, 0.25f}, 1},
        {"Head", "MiddleSpine", {0, 0.45f, 0}, {0.25f, 0.25f, 0.25f}, 1},
        {"LowerLeg", "Pelvis", {0.12f, -0.45f, 0}, {0.15f, 0.5f, 0.15f}, 2},
    };
    std::vector<GameObject*> made;
    for (const auto& l : limbs) {
        // A limb with no parent name, here the pelvis, stays directly under the rider.
        Transform* parent = &rider->transform();
        for (GameObject* m : made)
            if (l.parent && m->name() == l.parent) parent = &m->transform();
        GameObject* go = GameObject::Create(l.name, parent);
        go->SetLayer(LayerMask::NameToLayer("Rider"));
        go->transform().SetLocalPosition(l.local);
        go->AddComponent<BoxCollider>()->SetSize(l.size);
        go->AddComponent<Rigidbody>()->SetMass(5.0f);
        Joint* joint = nullptr;
        if (l.joint == 1) joint = go->AddComponent<CharacterJoint>();
        if (l.joint == 2) joint = go->AddComponent<HingeJoint>();
        if (joint) {
            joint->SetConnectedBody(parent->gameObject().GetComponent<Rigidbody>());
            // Puts the anchor at the end of the limb that faces its parent. MiddleSpine lies above
            // the pelvis, so it gets -0.25, its lower end; LowerLeg lies below and gets +0.25, its
            // upper end.
            joint->SetAnchor({0, l.size.y * 0.5f * (l.local.y > 0 ? -1.0f : 1.0f), 0});
        }
        made.push_back(go);
    }
    // Limbs follow the rider while kinematic, then fall as a ragdoll.
    for (GameObject* go : made) go->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // The joints are made in the first physics step, so they take their rest poses here, while the
    // limbs still stand as built.
    StepFrames(10);
    // A kinematic pelvis must not sink under gravity, hence the tight tolerance.
    EXPECT_NEAR(made[0]->transform().position().y, 3.0f, 1e-4f);
    for (GameObject* go : made) go->GetComponent<Rigidbody>()->SetIsKinematic(false);
    // A push on the spine alone makes the limbs pull on each other, so the joints are loaded
    // beyond a plain fall.
    made[1]->GetComponent<Rigidbody>()->SetVelocity({2, 1, 4});
    StepFrames(240);
    for (std::size_t i = 0; i < made.size(); ++i) {
        GameObject* go = made[i];
        EXPECT_LT(go->transform().position().y, 1.0f) << go->name();
        // Asking for the base type finds both the character and the hinge joints; the pelvis has
        // none and is skipped.
        if (auto* j = go->GetComponent<Joint>()) {
            EXPECT_TRUE(j->isIntact()) << go->name();
            const glm::vec3 fromChild = go->transform().TransformPoint(j->anchor());
            // The anchor as the parent limb saw it when the joint was made.
            const Transform* parent = go->transform().parent();
            // The limbs were built without rotation or scale, so the anchor in the parent's frame
            // is a plain sum. For MiddleSpine, 0.4 - 0.25 = 0.15, the top of the 0.3 m high
            // pelvis.
            const glm::vec3 inParent = limbs[i].local + j->anchor();
            EXPECT_LT(glm::distance(fromChild, parent->TransformPoint(inParent)), 0.06f) << go->name();
        }
    }
}

TEST_F(PhysicsComponentsTest, TheWorldIsReleasedWithItsLastComponent) {
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, "Default", true);
    EXPECT_TRUE(PhysicsScene::Exists());
    // Destroyed at once and not at the end of a frame, so the next line can already expect the
    // world to be gone.
    DestroyImmediate(crate);
    EXPECT_FALSE(PhysicsScene::Exists());
    // Frames must still run when there is no physics world left to step.
    StepFrames(2);
}

// Uses no fixture, because each run creates and destroys an engine of its own.
TEST(PhysicsComponentsDeterminism, TwoEnginesRunningTheSameSceneMatchExactly) {
    auto run = [] {
        // Declared outside the inner block so that both outlive the engine, whose ContactLog
        // components write to `log` through a pointer.
        std::vector<std::string> log;
        std::vector<float> poses;
        {
            Engine engine;
            Time::SetFixedDeltaTime(1.0f / 30.0f);
            auto box = [](const char* name, glm::vec3 p, glm::vec3 size, const char* layer, bool dynamic, bool trigger) {
                GameObject* go = GameObject::Create(name);
                go->SetLayer(LayerMask::NameToLayer(layer));
                go->transform().SetPosition(p);
                auto* c = go->AddComponent<BoxCollider>();
                c->SetSize(size);
                c->SetIsTrigger(trigger);
                if (dynamic) go->AddComponent<Rigidbody>();
                return go;
            };
            box("Street", {0, -0.5f, 0}, {50, 1, 50}, "Ground", false, false);
            box("Zone", {0, 1, 0}, {3, 2, 3}, "Sensor", false, true)->AddComponent<ContactLog>(&log, "zone");
            std::vector<GameObject*> crates;
            for (int i = 0; i < 8; ++i) {
                // The crates are 1 m high and 1.05 m apart, each shifted a little: crate 4 starts
                // at (0.2, 5.2, 0.4). The uneven stack collides in many places, which would show
                // up any difference in contact order.
                GameObject* c = box("Crate", {0.2f * static_cast<float>(i % 3), 1.0f + 1.05f * static_cast<float>(i),
                                              0.1f * static_cast<float>(i)},
                                    {1, 1, 1}, "Debris", true, false);
                c->AddComponent<ContactLog>(&log, "crate" + std::to_string(i));
                crates.push_back(c);
            }
            crates[2]->GetComponent<Rigidbody>()->AddForce({30, 0, 5}, ForceMode::Impulse);
            // 180 frames of 1/60 s make 3 s, or about 90 fixed steps of 1/30 s, so frames and
            // physics steps do not coincide.
            for (int f = 0; f < 180; ++f) engine.Step(1.0 / 60.0);
            for (GameObject* c : crates) {
                const glm::vec3 p = c->transform().position();
                const glm::quat q = c->transform().rotation();
                poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
            }
        }
        EXPECT_FALSE(PhysicsScene::Exists());  // the world went with the engine
        return std::pair{poses, log};
    };
    const auto first = run();
    const auto second = run();
    // Compared without tolerance: a difference in the last bit of one float is a failure.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty logs would match as well, so this makes sure that contacts were really recorded.
    EXPECT_GT(first.second.size(), 8u);
}

}  // namespace
}  // namespace engine
