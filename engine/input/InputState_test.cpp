/*
 * Checks input from script to query: each fixture test parses a short script into an input source,
 * steps the engine to a frame and reads the result through the static `Input` functions. A script
 * line names the frame its events belong to, so each test calls `Play` before its first `StepTo`,
 * and frames only go forwards. The last two tests use no fixture: one reads `Input` with no input
 * system alive, the other checks key names against codes in both directions.
 */
#include <gtest/gtest.h>

#include "engine/input/InputTestSupport.h"

namespace engine {
namespace {

using testing::InputTest;

TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
    // The script takes a key by name or by number. 32 is the code of space, so both lines act on
    // the same key.
    Play("frame 2 key down space\nframe 5 key up 32\n");
    struct Row { bool held, down, up; };
    // Entry 0 is frame 1, before the press. The press comes in frame 2 and the release in frame 5,
    // so held covers frames 2 to 4, while down and up each last one frame.
    const Row expected[] = {{false, false, false}, {true, true, false}, {true, false, false},
                            {true, false, false}, {false, false, true}, {false, false, false}};
    for (int frame = 1; frame <= 6; ++frame) {
        StepTo(frame);
        SCOPED_TRACE(frame);
        const Row& r = expected[frame - 1];
        EXPECT_EQ(Input::GetKey(KeyCode::Space), r.held);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), r.down);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), r.up);
        // Space is the only key in the script, so the any-key queries must follow its row exactly.
        EXPECT_EQ(Input::anyKey(), r.held);
        EXPECT_EQ(Input::anyKeyDown(), r.down);
    }
}

TEST_F(InputTest, AKeyPressedAndReleasedInOneFrameIsDownAndUpButNotHeld) {
    // A release must not erase the down flag of the same frame, or a very quick press would be
    // lost to the game.
    Play("frame 1 key down escape\nframe 1 key up escape\n");
    StepTo(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, AScriptedTapBeginsInItsFrameAndEndsInTheNext) {
    Play("frame 3 tap 100 200\n");
    StepTo(2);
    EXPECT_EQ(Input::touchCount(), 0);
    StepTo(3);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    StepTo(4);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    StepTo(5);
    EXPECT_EQ(Input::touchCount(), 0);
    // The ended touch has been dropped, so index 0 no longer exists and the read throws.
    EXPECT_THROW((void)Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, TouchesMoveRestEndAndTakeTheLowestFreeFingerId) {
    // 7, 8 and 9 are the script's own touch ids. The finger ids that the game sees are given out
    // separately, from 0 up.
    Play("frame 1 touch begin 7 10 10\n"
         "frame 2 touch move 7 15 30\nframe 2 touch begin 8 50 50\n"
         "frame 4 touch end 7\n"
         "frame 5 touch begin 9 1 1\n");
    StepTo(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    StepTo(2);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The move from (10, 10) to (15, 30) gives (5, 20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 20));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    StepTo(3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));
    StepTo(4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    StepTo(5);
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and finger id part ways here: once the ended touch is dropped, the touch with finger
    // id 1 moves up to index 0, and the new touch follows it.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0); // the freed id goes to the next touch
}

TEST_F(InputTest, TheMouseStandsInForOneFinger) {
    // Moving without a button makes no touch, so the touch begins at the press in frame 2, at the
    // position set in frame 1.
    Play("frame 1 mouse move 40 60\nframe 2 mouse down 0\nframe 3 mouse move 45 80\nframe 5 mouse up 0\n");
    StepTo(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 60));
    StepTo(2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(40, 60));
    EXPECT_EQ(Input::GetTouch(0).type, TouchType::Direct);
    StepTo(3);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 20));
    StepTo(4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    StepTo(5);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    StepTo(6);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touchSupported());
}

TEST_F(InputTest, AMouseClickInOneFrameStillShowsBothPhasesAndOtherButtonsMakeNoFinger) {
    // The click shows as a press in frame 1 and a release in frame 2, with a touch phase for each.
    // Button 1 goes down as well, yet the touch count stays at 1.
    Play("frame 1 mouse click 0\nframe 1 mouse down 1\n");
    StepTo(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    StepTo(2);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, WithoutTheMouseFingerTheMouseMakesNoTouches) {
    Play("frame 2 mouse down 0\n");
    // This comes after `Play`, which creates the input system, and before frame 2 delivers the
    // press.
    input->state().SetMouseAsTouch(false);
    StepTo(2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, JoysticksHotPlugByInstanceIdAndKeepTheirSlots) {
    // 40 and 41 are instance ids. The slots are numbered from 1 in the order the pads were added,
    // so pad 41 has slot 2.
    Play("frame 1 joystick add 40 Pad One\nframe 1 joystick add 41 Pad Two\n"
         "frame 2 joystick down 41 1\n"
         "frame 3 joystick remove 41\n"
         "frame 4 joystick remove 40\nframe 4 joystick add 42 Pad Three\n");
    StepTo(1);
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad One", "Pad Two"}));
    StepTo(2);
    // One press sets two codes: 331 for button 1 on any joystick, and 371 (350 + 20 + 1) for
    // button 1 of slot 2. Slot 1's code, 351, stays clear.
    EXPECT_TRUE(Input::GetKeyDown(JoystickButton(1)));
    EXPECT_TRUE(Input::GetKey(JoystickButton(2, 1)));
    EXPECT_FALSE(Input::GetKey(JoystickButton(1, 1)));
    StepTo(3);
    // Removing a pad releases what it held, and its slot stays as an empty name.
    EXPECT_TRUE(Input::GetKeyUp(JoystickButton(1)));
    EXPECT_FALSE(Input::GetKey(JoystickButton(2, 1)));
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad One", ""}));
    // Pad 40 is removed before pad 42 is added, so both slots are empty by then and the new pad
    // takes the lower one.
    StepTo(4);
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad Three", ""}));
}

TEST_F(InputTest, TheAnyJoystickCodeStaysHeldWhileAnyPadHoldsTheButton) {
    Play("frame 1 joystick add 1 A\nframe 1 joystick add 2 B\n"
         "frame 2 joystick down 1 0\nframe 2 joystick down 2 0\nframe 3 joystick up 1 0\nframe 4 joystick up 2 0\n");
    // Pad 1 lets go in frame 3 while pad 2 still holds the button, so the shared code reports no
    // release until frame 4.
    StepTo(3);
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::JoystickButton0));
    StepTo(4);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton0));
}

TEST(InputWithoutSystem, ReadsAsNothingPressed) {
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetJoystickNames().empty());
}

TEST(KeyNames, NamesAndCodesRoundTrip) {
    struct Case { const char* name; int code; };
    const Case cases[] = {{"escape", 27},  {"enter", 271}, {"up", 273},  {"down", 274},  {"right", 275},
                          {"left", 276},   {"print screen", 316}, {"menu", 319}, {"joystick button 0", 330},
                          {"joystick button 3", 333}, {"joystick 2 button 1", 371}, {"mouse 0", 323},
                          {"a", 97}, {"5", 53}, {"[4]", 260}, {"f5", 286}, {"left ctrl", 306}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(KeyFromName(c.name), static_cast<KeyCode>(c.code));
        EXPECT_EQ(KeyName(static_cast<KeyCode>(c.code)), c.name);
    }
    EXPECT_EQ(KeyFromName("Left Ctrl"), KeyCode::LeftControl);
    EXPECT_EQ(KeyFromName("273"), KeyCode::UpArrow);
    // Most of these sit just past a limit: buttons end at 19, slots at 8, mouse buttons at 6,
    // function keys at f15 and codes at 509.
    for (const char* bad : {"", "nope", "joystick button 20", "joystick 9 button 0", "mouse 7", "f16", "600"})
        EXPECT_FALSE(KeyFromName(bad)) << bad;
}

} // namespace
} // namespace engine
