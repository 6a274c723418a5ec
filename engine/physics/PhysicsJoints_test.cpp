/*
 * Runs joints and wheels in a stepped physics world and checks the outcome by tolerances and
 * bounds, not exact poses. The joint tests build bodies, link them through JointSettings, step the
 * world, then ask whether the joints are intact and where the bodies ended up. The wheel test uses
 * TestCar, which owns no world: it keeps the ids that the world handed out, so the same
 * PhysicsTestWorld must be passed to its constructor and to Drive.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestWorld.h"

namespace engine {
namespace {

using test::PhysicsTestWorld;

TEST(PhysicsJoints, ARagdollFallsAndStaysConnected) {
    PhysicsTestWorld t;
    t.Ground();
    const int rider = t.Layer("Rider");
    auto [pelvis, pc] = t.DynamicBox({0, 3.0f, 0}, {0.4f, 0.3f, 0.25f}, rider, 10.0f);
    auto [spine, sc] = t.DynamicBox({0, 3.5f, 0}, {0.4f, 0.5f, 0.25f}, rider, 10.0f);
    auto [head, hc] = t.Dynamic({0, 4.0f, 0}, ShapeDesc::Sphere(0.15f), rider, 4.0f);
    auto [arm, ac] = t.Dynamic({0.45f, 3.55f, 0}, ShapeDesc::Capsule(0.08f, 0.5f, 0), rider, 2.0f);
    struct Link {
        JointSettings::Type type;
        BodyId body, parent;
        glm::vec3 anchorLocal;  // in the body's frame
    };
    // Pelvis, spine, head and arm form a tree with the pelvis as root. Each anchor is an offset
    // from the child: the spine starts at y 3.5, so its anchor at -0.25 lies at world y 3.25,
    // halfway between it and the pelvis at 3.0.
    const Link links[] = {
        {JointSettings::Type::Character, spine, pelvis, {0, -0.25f, 0}},
        {JointSettings::Type::Character, head, spine, {0, -0.25f, 0}},
        {JointSettings::Type::Hinge, arm, spine, {-0.25f, 0, 0}},
    };
    std::vector<JointId> joints;
    for (const auto& l : links) {
        JointSettings j;
        j.type = l.type;
        j.body = l.body;
        j.connectedBody = l.parent;
        j.anchor = l.anchorLocal;
        j.axis = {0, 1, 0};
        j.useLimits = true;
        j.minAngle = -45;
        j.maxAngle = 45;
        joints.push_back(t.world.CreateJoint(j));
    }
    // The sideways velocity goes to the spine alone, so the other three bodies are moved along
    // through their joints and not only by gravity.
    t.world.SetVelocity(spine, {2, 0, 3});
    t.StepSeconds(4.0f);
    for (auto j : joints) EXPECT_TRUE(t.world.IsJointIntact(j));
    // Each anchor, seen from both bodies, is still in one place.
    for (const auto& l : links) {
        const auto child = t.world.BodyPose(l.body);
        const auto parent = t.world.BodyPose(l.parent);
        // Computes the anchor from start positions, as the links store it only in the child's
        // frame. For the arm: (0.45, 3.55, 0) + (-0.25, 0, 0) - (0, 3.5, 0) = (0.2, 0.05, 0).
        // Plain subtraction gives a point in the parent's frame only while the bodies start
        // unrotated, so a rotated start would need the inverse rotation here.
        const auto parentAtRest = [&] {
            // The anchor in the parent's frame as it was when the joint was made.
            const glm::vec3 childStart = l.body == spine ? glm::vec3(0, 3.5f, 0)
                                         : l.body == head ? glm::vec3(0, 4.0f, 0)
                                                          : glm::vec3(0.45f, 3.55f, 0);
            const glm::vec3 parentStart = l.parent == pelvis ? glm::vec3(0, 3.0f, 0) : glm::vec3(0, 3.5f, 0);
            return childStart + l.anchorLocal - parentStart;
        }();
        const glm::vec3 fromChild = child.position + child.rotation * l.anchorLocal;
        const glm::vec3 fromParent = parent.position + parent.rotation * parentAtRest;
        EXPECT_LT(glm::distance(fromChild, fromParent), 0.05f);
    }
    // It fell: everything lies near the ground.
    for (auto b : {pelvis, spine, head, arm}) EXPECT_LT(t.world.BodyPose(b).position.y, 1.0f);
    (void)pc;
    (void)sc;
    (void)hc;
    (void)ac;
}

TEST(PhysicsJoints, AJointBreaksAboveItsBreakForce) {
    PhysicsTestWorld t;
    auto [a, ac] = t.DynamicBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 0);
    JointSettings j;
    j.type = JointSettings::Type::Hinge;
    j.body = a;
    // The limit lies well between the two loads of the test: about 10 N while hanging and 5000 N
    // from the push.
    j.breakForce = 50.0f;
    const JointId joint = t.world.CreateJoint(j);
    t.StepSeconds(0.5f);
    EXPECT_TRUE(t.world.IsJointIntact(joint));  // holding its own weight (about 10 N)
    t.world.AddForce(a, {0, 0, 5000}, ForceMode::Force);
    t.StepSeconds(0.2f);
    EXPECT_FALSE(t.world.IsJointIntact(joint));
    (void)ac;
}

/// A 1000 kg car on four wheels, facing +z.
struct TestCar {
    BodyId body;
    std::vector<WheelId> wheels;  // front left, front right, rear left, rear right

    explicit TestCar(PhysicsTestWorld& t) {
        BodySettings b;
        b.pose.position = {0, 0.9f, 0};
        b.mass = 1000.0f;
        b.layer = t.Layer("Vehicle");
        b.centerOfMass = glm::vec3(0, -0.3f, 0);
        body = t.world.CreateBody(b);
        ColliderSettings c;
        c.shape = ShapeDesc::Box({1.8f, 0.6f, 4.0f});
        c.body = body;
        c.layer = b.layer;
        (void)t.world.CreateCollider(c);
        // The order of these positions fixes the indices that Drive relies on: 0 and 1 have z =
        // +1.4 and are the front wheels, 2 and 3 the rear ones.
        for (const glm::vec3 p : {glm::vec3(-0.8f, -0.2f, 1.4f), glm::vec3(0.8f, -0.2f, 1.4f),
                                  glm::vec3(-0.8f, -0.2f, -1.4f), glm::vec3(0.8f, -0.2f, -1.4f)}) {
            WheelSettings w;
            w.body = body;
            w.position = p;
            w.radius = 0.35f;
            w.suspensionDistance = 0.3f;
            wheels.push_back(t.world.CreateWheel(w));
        }
    }

    // Rear-wheel drive with front steering: motor reaches wheels 2 and 3, steer (in degrees)
    // reaches 0 and 1, and brake goes to all four.
    void Drive(PhysicsTestWorld& t, float motor, float brake, float steer) {
        for (std::size_t i = 0; i < wheels.size(); ++i)
            t.world.SetWheelDrive(wheels[i], i >= 2 ? motor : 0.0f, brake, i < 2 ? steer : 0.0f);
    }
};

// The phases run on one car and one world, so each starts from the state the last one left:
// settle, accelerate, brake, then steer from near standstill.
TEST(PhysicsWheels, ATestCarSettlesAcceleratesBrakesAndSteers) {
    PhysicsTestWorld t;
    t.Ground();
    TestCar car(t);
    t.StepSeconds(2.0f);
    for (auto w : car.wheels) EXPECT_TRUE(t.world.Wheel(w).isGrounded);
    const float restY = t.world.BodyPose(car.body).position.y;
    // The box is 0.6 high, so a car lying on its belly would have its body at a height of about
    // 0.3, below this bound.
    EXPECT_GT(restY, 0.5f);  // on its springs, not on its belly
    EXPECT_LT(glm::length(t.world.Velocity(car.body)), 0.2f);

    car.Drive(t, 600.0f, 0.0f, 0.0f);
    t.StepSeconds(3.0f);
    const glm::vec3 v = t.world.Velocity(car.body);
    EXPECT_GT(v.z, 4.0f);
    EXPECT_LT(std::abs(v.x), 0.2f);
    EXPECT_GT(t.world.Wheel(car.wheels[2]).rpm, 50.0f);

    car.Drive(t, 0.0f, 3000.0f, 0.0f);
    t.StepSeconds(3.0f);
    EXPECT_LT(glm::length(t.world.Velocity(car.body)), 0.3f);

    // Positive steer turns toward +x (to the right).
    const float xBefore = t.world.BodyPose(car.body).position.x;
    // The turn is measured against xBefore because the earlier phases may already have shifted the
    // car a little.
    car.Drive(t, 600.0f, 0.0f, 25.0f);
    t.StepSeconds(1.5f);
    const auto pose = t.world.BodyPose(car.body);
    EXPECT_GT(pose.position.x - xBefore, 0.5f);
    EXPECT_GT((pose.rotation * glm::vec3(0, 0, 1)).x, 0.2f);
    // A steered wheel's pose turns with it: its axle swings back on the right.
    const glm::vec3 axle = glm::inverse(pose.rotation) * (t.world.Wheel(car.wheels[0]).pose.rotation * glm::vec3(1, 0, 0));
    // The inverse body rotation removes the car's own heading, which leaves only the steer angle.
    // Turning (1, 0, 0) by 25 degrees about +y gives z = -sin(25°), about -0.423.
    EXPECT_NEAR(axle.z, -std::sin(25.0f * 3.14159265f / 180.0f), 0.01f);
}

}  // namespace
}  // namespace engine
