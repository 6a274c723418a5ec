/*
 * Checks script timing, follow-up events and error messages. The fixture tests play a script and
 * read the result through Input, so they also cover InputState. The others call Parse and Poll
 * directly and look at the raw events or the thrown text.
 */
#include <gtest/gtest.h>

#include "engine/input/InputTestSupport.h"

namespace engine {
namespace {

using testing::InputTest;

TEST_F(InputTest, TimeLinesFireInTheFirstFrameThatReachesThem) {
    // At 60 frames a second, 0.1 s is reached in frame 6.
    Play("time 0.1 key down left ctrl\ntime 0 key down joystick button 2\n");
    StepTo(1);
    EXPECT_TRUE(Input::GetKeyDown(JoystickButton(2)));
    StepTo(5);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
    StepTo(6);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftControl));
}

TEST_F(InputTest, KeyTapsReleaseInTheNextFrameAndScrollAddsUp) {
    // The key is given by its number, 27. The two scroll lines share a frame, so their steps add
    // up to 3.
    Play("frame 2 key tap 27   # escape\nframe 2 scroll 0 1\nframe 2 scroll 0 2\n");
    StepTo(2);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
    StepTo(3);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

TEST(InputScriptText, FinishesOnceEveryLineAndItsFollowUpHaveFired) {
    InputScript script = InputScript::Parse("# written on another system\r\n\r\nframe 1 key tap a\r\n");
    std::vector<InputEvent> events;
    // The only line has fired now, but the key's release is still waiting, so the script is not
    // finished.
    script.Poll(events, 1, 0.0);
    EXPECT_FALSE(script.finished());
    script.Poll(events, 2, 0.0);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, InputEvent::Type::KeyUp);
}

TEST(InputScriptText, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case { const char* text; const char* reason; };
    const Case cases[] = {
        {"key down a", "line 1: a line starts with \"frame N\" or \"time T\""},
        {"\n# fine\nframe x key down a", "line 3: frame \"x\" is not a number"},
        {"frame 0 key down a", "frame must be a whole number from 1"},
        {"time -1 key down a", "time must be 0 or more"},
        {"frame 1 key press a", "key actions are down, up and tap"},
        {"frame 1 key down nokey", "unknown key \"nokey\""},
        {"frame 1 tap 10", "missing y"},
        {"frame 1 tap 10 20 30", "unexpected \"30\""},
        {"frame 1 joystick axis 1 0 2", "an axis value lies from -1 to 1"},
        {"frame 1 joystick add 1", "missing joystick name"},
        {"frame 1 wiggle", "unknown action \"wiggle\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)InputScript::Parse(c.text, "run.input");
            // Reached when Parse returns without throwing, which fails the case.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace engine
