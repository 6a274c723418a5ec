/*
 * Checks the named axes and virtual buttons end to end. Most tests hand a timed script to Play,
 * advance with StepTo to a frame and compare what Input reports there with values worked out from
 * the project's settings. The expected numbers therefore depend on the sensitivities, gravity,
 * dead zones and key bindings in those settings and on a step of 1/60 s per frame. The last test
 * feeds broken JSON straight to InputAxes::Parse and looks at the error text.
 */
#include <gtest/gtest.h>

#include "engine/input/InputTestSupport.h"

namespace engine {
namespace {

using testing::InputTest;

TEST(InputSettings, TheProjectDefinesEveryNameTheGameReads) {
    const InputAxes axes = testing::ContentAxes();
    for (const char* name : {"Horizontal", "Vertical", "Jump", "Submit", "Cancel", "Mouse X", "Mouse Y", "X axis",
                             "Y axis", "3rd axis", "4th axis", "5th axis", "6th axis"})
        EXPECT_TRUE(axes.Has(name)) << name;
}

// Inside the dead zone the axis reads 0, and beyond it the remaining range is stretched back to 0
// to 1. For 0.595 that is (0.595 - 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5, and the sign of the
// deflection is kept.
TEST_F(InputTest, JoystickAxesApplyTheirDeadZoneAndRescale) {
    // The project's joystick axes have a dead zone of 0.19.
    struct Case { float deflection, expected; };
    const Case cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.19f, 0.0f}, {0.595f, 0.5f}, {1.0f, 1.0f}, {-0.595f, -0.5f}, {-1.0f, -1.0f}};
    std::string script = "frame 1 joystick add 3 Pad\n";
    // Frame 1 is taken by adding the joystick, so case i plays in frame i + 2, which is the frame
    // the loop below steps to.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        script += "frame " + std::to_string(i + 2) + " joystick axis 3 0 " + std::to_string(cases[i].deflection) + "\n";
    Play(script);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        StepTo(static_cast<int>(i) + 2);
        SCOPED_TRACE(cases[i].deflection);
        EXPECT_NEAR(Input::GetAxisRaw("X axis"), cases[i].expected, 1e-5);
        // Joystick axes are not smoothed, so GetAxis must equal the raw value in the same frame.
        EXPECT_NEAR(Input::GetAxis("X axis"), cases[i].expected, 1e-5);
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), cases[i].expected, 1e-5);
    }
}

// Both names read joystick axis 1 at -1, yet with opposite signs, so the inversion belongs to the
// settings entry and not to the device value.
TEST_F(InputTest, VerticalReadsTheStickUpAsPositiveWhileTheNumberedAxisKeepsItsSign) {
    Play("frame 1 joystick add 3 Pad\nframe 1 joystick axis 3 1 -1\n");
    StepTo(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Y axis"), -1.0f);
}

TEST_F(InputTest, KeyAxesRiseBySensitivityFallByGravityAndSnapAcross) {
    // Horizontal: sensitivity 3 and gravity 3 units per second, snap on.
    Play("frame 1 key down right\nframe 11 key up right\nframe 14 key down left\n");
    StepTo(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // One frame of rise is 3 units per second × 1/60 s = 0.05, so the tenth held frame reaches
    // 0.5.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5);
    StepTo(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5);
    StepTo(12);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // The key goes up in frame 11, and two frames of gravity take 0.05 each: 0.5, 0.45, 0.4.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 1e-5);
    StepTo(14); // the opposite key snaps to 0 and moves on from there
    // Frame 13 still leaves 0.35. Without the snap, the left key would give 0.30 here instead of
    // -0.05.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-5);
}

TEST_F(InputTest, VirtualButtonsFollowEveryKeyOfTheirName) {
    Play("frame 1 joystick add 3 Pad\n"
         "frame 2 key down space\nframe 3 key up space\n"
         "frame 4 joystick down 3 0\nframe 5 key tap enter\n");
    StepTo(2);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    StepTo(3);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    StepTo(4); // joystick button 0 is both jump and submit
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    StepTo(5);
    EXPECT_TRUE(Input::GetButtonDown("Submit")); // any of its keys going down counts, even while another is held
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_THROW((void)Input::GetButton("Fire9"), std::invalid_argument);
    EXPECT_THROW((void)Input::GetAxis("Fire9"), std::invalid_argument);
}

// The move in frame 1 sets the starting point. Frame 2 then moves by (30, -20), which the expected
// (3, -2) turns into a sensitivity of 0.1.
TEST_F(InputTest, MouseAxesAreTheFramesMovementTimesSensitivity) {
    Play("frame 1 mouse move 100 100\nframe 2 mouse move 130 80\n");
    StepTo(2);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -2.0f, 1e-5);
    // With no event in frame 3 the movement is 0, although the pointer stays at (130, 80).
    StepTo(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST(InputSettings, MalformedSettingsAreRefusedWithTheirReason) {
    struct Case { const char* json; const char* reason; };
    const Case cases[] = {
        {"[", "not valid JSON"},
        {"{}", "needs an \"axes\" array"},
        {R"({"axes": [{"type": "key"}]})", "axis 0: needs a \"name\""},
        {R"({"axes": [{"name": "A", "positiveButton": "nokey"}]})", "unknown key \"nokey\""},
        {R"({"axes": [{"name": "A", "type": "wheel"}]})", "\"type\" must be"},
        {R"({"axes": [{"name": "A", "dead": 1}]})", "\"dead\" must be below 1"},
        {R"({"axes": [{"name": "A", "gravity": -1}]})", "\"gravity\" must be 0 or more"},
        {R"({"axes": [{"name": "A", "type": "joystick", "axis": 8}]})", "\"axis\" must be a whole number from 0 to 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            (void)InputAxes::Parse(c.json, "Input.json");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // Searching backwards from position 0 can match at the very start alone, so this
            // demands that the message begin with the origin passed to Parse.
            EXPECT_EQ(std::string(e.what()).rfind("Input.json", 0), 0u) << e.what();
        }
    }
}

} // namespace
} // namespace engine
