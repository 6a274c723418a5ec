// Scene objects take pointer events through the camera's physics raycaster, below the interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/canvas/CanvasTestSupport.h"
#include "engine/canvas/PhysicsRaycaster.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class PhysicsPointer : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        GameObject* eye = GameObject::Create("Main Camera");
        eye->transform().SetPosition({0, 0, -10});
        eye->AddComponent<Camera>();
        raycaster = eye->AddComponent<PhysicsRaycaster>();
        // A 2 m box straight ahead: the middle of the screen.
        box = GameObject::Create("Box");
        box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        box->AddComponent<EventRecorder>(&log);
        root = MakeCanvas();
        MakeEventSystem();
        StepFrames(1);
    }
    PhysicsRaycaster* raycaster = nullptr;
    GameObject* box = nullptr;
    GameObject* root = nullptr;
};

// The drag stays with the object after the pointer has left it (the box spans about 100 pixels).
TEST_F(PhysicsPointer, APressAndDragOnACollidersObjectReachItsHandlers) {
    Play("frame 3 touch begin 1 400 300\nframe 4 touch move 1 440 300\nframe 5 touch move 1 480 300\n"
         "frame 6 touch end 1\n");
    StepTo(8);
    EXPECT_THAT(log, ElementsAre("Box.Enter", "Box.Down", "Box.InitDrag", "Box.BeginDrag", "Box.Drag", "Box.Exit",
                                 "Box.Drag", "Box.Up", "Box.EndDrag"));
}

TEST_F(PhysicsPointer, InterfaceOverTheObjectTakesThePointerAndOtherLayersAreMissed) {
    GameObject* panel = MakeRect("Panel", root, {0, 0}, {100, 100});
    panel->AddComponent<EventRecorder>(&log);
    Play("frame 3 tap 400 300\n");
    StepTo(5);
    EXPECT_THAT(log, ElementsAre("Panel.Enter", "Panel.Down", "Panel.InitDrag", "Panel.Up", "Panel.Click1",
                                 "Panel.Exit"));
    Destroy(panel);
    log.clear();
    raycaster->eventMask = ~(1u << box->layer());
    input.reset();
    Play("frame 7 tap 400 300\n");
    StepTo(9);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace engine::testing
