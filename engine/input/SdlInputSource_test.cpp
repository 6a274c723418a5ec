/*
 * Feeds hand-built SDL events to one SdlInputSource and checks the InputEvents that come out. Most
 * tests go through the fixture's Translate helper, one event at a time; the last goes through
 * SDL's real queue and Poll instead. Expected positions depend on the 800 by 600 screen the
 * fixture sets, as the events name no window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/SdlInputSource.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

using T = InputEvent::Type;

// GoogleTest builds a new fixture for each test, so touch ids and held pad arrows do not carry
// over from one test to the next.
class SdlInputTest : public ::testing::Test {
protected:
    // Events of no window SDL knows are placed on a screen of Screen's size.
    SdlInputTest() { Screen::SetSize(800, 600); }
    // Returns a fresh vector per call, so a size check counts the output of this one event.
    std::vector<InputEvent> Translate(SDL_Event e) {
        std::vector<InputEvent> out;
        source.Translate(e, out);
        return out;
    }
    SdlInputSource source;
};

TEST_F(SdlInputTest, KeysMapToTheGamesCodesAndRepeatsAreDropped) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_UP, KeyCode::UpArrow},
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_PRINTSCREEN, KeyCode::Print}, {SDLK_MENU, KeyCode::Menu},
        {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_q, KeyCode::Q}, {SDLK_F12, KeyCode::F12}};
    for (auto [sdl, code] : cases) {
        e.key.keysym.sym = sdl;
        auto out = Translate(e);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].key, code);
    }
    // The event still holds F12, the last key of the table, so the repeat flag alone accounts for
    // the empty result.
    e.key.repeat = 1;
    EXPECT_TRUE(Translate(e).empty());
}

TEST_F(SdlInputTest, WindowCoordinatesTurnIntoScreenCoordinatesFromTheBottom) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 10;
    e.button.y = 100;
    auto out = Translate(e);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, T::MouseMove);
    // y is flipped against the screen height: 600 - 100 = 500.
    EXPECT_EQ(out[0].position, glm::vec2(10, 500));
    EXPECT_EQ(out[1].index, 1);

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 99;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    out = Translate(f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, T::TouchBegin);
    // SDL gives finger positions as fractions from the top-left: 0.5 * 800 = 400 and (1 - 0.25) *
    // 600 = 450.
    EXPECT_EQ(out[0].position, glm::vec2(400, 450));
    // The mouse makes its own finger: SDL's copies of mouse and touch events are dropped.
    f.tfinger.touchId = SDL_MOUSE_TOUCHID;
    EXPECT_TRUE(Translate(f).empty());
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(Translate(e).empty());
}

TEST_F(SdlInputTest, ControllerButtonsStartAndArrowsMapAsDocumented) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 5;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    auto out = Translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, T::JoystickButtonDown);
    EXPECT_EQ(out[0].id, 5);
    EXPECT_EQ(out[0].index, 1);

    e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    out = Translate(e);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].key, KeyCode::Menu);

    e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
    out = Translate(e);
    // One arrow press reports both axes: sideways stays at 0, and up is -1 because down is
    // positive.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].index, 4);
    EXPECT_EQ(out[0].value, 0.0f);
    EXPECT_EQ(out[1].index, 5);
    EXPECT_EQ(out[1].value, -1.0f);

    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 5;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest 16-bit value is one further from zero than the highest, yet must still land on
    // exactly -1.
    a.caxis.value = -32768;
    out = Translate(a);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].index, 1);
    EXPECT_EQ(out[0].value, -1.0f);
}

TEST_F(SdlInputTest, PollTakesInputEventsAndLeavesTheRestQueued) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<InputEvent> out;
    source.Poll(out, 1, 0.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, KeyCode::Space);
    SDL_Event left{};
    // Taking the quit event off the queue succeeds just when Poll has left it there.
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
}

} // namespace
} // namespace engine
