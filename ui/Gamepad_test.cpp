/*
 * Plays scripted key, joystick and touch events and checks which device map the gamepad layer ends
 * up with. Each test hands its script to the fixture, steps to a given frame and then queries the
 * layer, so the expectations describe the input as it stands in that frame.
 */
#include <gtest/gtest.h>

#include "engine/input/InputTestSupport.h"
#include "ui/Gamepad.h"

namespace {

using Button = Gamepad::Button;
using Axis = Gamepad::Axis;

class GamepadTest : public engine::testing::InputTest {
protected:
    // Must run before a test touches `pad`, which is null until then.
    void Start(std::string_view script) {
        Play(script);
        pad = engine::GameObject::Create("Global")->AddComponent<Gamepad>();
    }
    Gamepad* pad = nullptr;
};

TEST_F(GamepadTest, ThePlainMapBindsOnlyBackAndMenu) {
    Start("frame 2 key down escape\nframe 3 key up escape\nframe 4 key down w\n");
    EXPECT_FALSE(Gamepad::GetButtonDown(Button::BACK)) << "no map before the first frame";
    StepTo(2);
    EXPECT_TRUE(Gamepad::GetButtonDown(Button::BACK));
    StepTo(4);
    // W is on no map, so pressing it must not count as using a device.
    EXPECT_FALSE(Gamepad::UsingGamepad());
    for (std::size_t b = 0; b < Gamepad::keyMappingsAndroid.size(); ++b) {
        const bool bound = Gamepad::keyMappingsAndroid[b] != Gamepad::BUTTON_NOT_BOUND;
        EXPECT_EQ(bound, b == static_cast<std::size_t>(Button::BACK) || b == static_cast<std::size_t>(Button::MENU)) << b;
    }
    // The map has no axis names and leaves the arrows unbound, so the d-pad axis falls through to
    // 0.
    EXPECT_EQ(Gamepad::GetAxis(Axis::D_PAD_Y), 0.0f);
}

TEST_F(GamepadTest, TheKeyboardDrivesTheMenusLikeARemoteUntilATouch) {
    Start("frame 2 key down up\nframe 3 key up up\nframe 3 key down return\nframe 5 touch begin 1 10 10\n");
    StepTo(2);
    // Asserted rather than expected, because the device name dereferenced next is empty on the
    // plain map.
    ASSERT_TRUE(Gamepad::UsingGamepad());
    EXPECT_EQ(*pad->currentDeviceName(), "keyboard");
    EXPECT_TRUE(Gamepad::GetButton(Button::UP));
    EXPECT_EQ(Gamepad::GetAxis(Axis::D_PAD_Y), 1.0f);
    StepTo(3);
    EXPECT_TRUE(Gamepad::GetButton(Button::ACTION)) << "Return acts";
    StepTo(5);
    EXPECT_FALSE(Gamepad::UsingGamepad());
}

TEST_F(GamepadTest, AControllerButtonSwitchesToTheControllerAndATouchSwitchesBack) {
    Start("frame 2 joystick add 7 My Pad\n"
          "frame 3 joystick down 7 0\n"
          "frame 5 joystick axis 7 1 0.8\n"
          "frame 6 touch begin 1 10 10\n");
    StepTo(3);
    ASSERT_TRUE(Gamepad::UsingGamepad());
    // Device names are kept in lower case, so "My Pad" is listed as "my pad".
    EXPECT_EQ(*pad->currentDeviceName(), "my pad");
    EXPECT_TRUE(Gamepad::GetButton(Button::ACTION));
    StepTo(5);
    EXPECT_LT(Gamepad::GetAxis(Axis::L_JOYSTICK_Y), 0.0f) << "the vertical stick is inverted";
    StepTo(6);
    // Joystick button 0 went down in frame 3 and is never released in the script.
    EXPECT_FALSE(Gamepad::UsingGamepad()) << "a touch returns to the plain map even with a key held";
}

TEST_F(GamepadTest, AStickSwitchesOnlyBeyondHalfAndRemotesAreKnownByName) {
    Start("frame 2 joystick add 3 Amazon FIRE TV Remote\n"
          "frame 2 joystick add 4 Pad\n"
          "frame 3 joystick axis 4 0 0.5\n"
          "frame 4 key down up\n");
    StepTo(3);
    EXPECT_FALSE(Gamepad::UsingGamepad()) << "0.5 exactly is no use";
    StepTo(4);
    ASSERT_TRUE(Gamepad::UsingGamepad());
    // With a remote listed, the up key is credited to it and not to the keyboard.
    EXPECT_EQ(*pad->currentDeviceName(), "amazon fire tv remote");
    EXPECT_EQ(Gamepad::GetAxis(Axis::D_PAD_Y), 1.0f) << "a remote's pad axis comes from its arrows";
}

TEST_F(GamepadTest, PoppingAnEmptyFirstButtonStackLeavesNone) {
    Start("");
    Gamepad::PopFirstButtonForNavigation();
    EXPECT_EQ(Gamepad::GetFirstButtonForNavigation(), nullptr);
}

} // namespace
