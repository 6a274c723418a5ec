/*
 * Plays scripted touches at a button, a toggle, a scroll rect and a slider and checks their state
 * between frames, then counts what a canvas draws. Scripts name the frame of each touch, and
 * StepTo stops between them so that a state in mid-gesture can be seen. Positions are pixels of
 * the 800 x 600 screen the base fixture sets, so 400 300 is the centre, where the controls are
 * placed.
 */
#include <gtest/gtest.h>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasTestSupport.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Slider.h"
#include "engine/render/RenderDevice.h"

namespace engine::testing {
namespace {

class CanvasControls : public CanvasTest {
protected:
    // Called from each test's body and not from SetUp, so a test can prepare something before the
    // canvas exists, as the drawing test does with its device.
    void Build() {
        root = MakeCanvas();
        system = MakeEventSystem();
    }
    GameObject* root = nullptr;
    EventSystem* system = nullptr;
};

TEST_F(CanvasControls, ButtonTintsFollowItsState) {
    Build();
    GameObject* go = MakeRect("Play", root, {0, 0}, {200, 80});
    auto* button = go->AddComponent<Button>();
    // With no fade the tint can be compared exactly right after a state change.
    button->colors.fadeDuration = 0.0f;
    button->colors.pressedColor = {0.2f, 0.2f, 0.2f, 1.0f};
    button->colors.selectedColor = {0.9f, 0.9f, 0.0f, 1.0f};
    auto* image = go->GetComponent<UIImage>();
    EXPECT_EQ(button->targetGraphic.get(), image) << "the graphic on the object by default";
    Play("frame 3 touch begin 1 400 300\nframe 5 touch end 1\n");
    // Frame 4 lies between the touch's begin at 3 and its end at 5, so the button is still held.
    StepTo(4);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_FLOAT_EQ(image->tint().r, 0.2f);
    StepTo(6);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
    // Blue tells the states apart: 0 when selected, 0.2 when pressed.
    EXPECT_FLOAT_EQ(image->tint().b, 0.0f);
    button->SetInteractable(false);
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr) << "a control switched off loses the selection";
    EXPECT_FLOAT_EQ(image->tint().a, button->colors.disabledColor.a);
}

TEST_F(CanvasControls, ATapFlipsAToggleAndItsMark) {
    Build();
    GameObject* go = MakeRect("Sound", root, {0, 0}, {100, 40});
    GameObject* mark = MakeRect("Mark", go, {0, 0}, {20, 20});
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = mark->GetComponent<UIImage>();
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&changes](bool on) { changes.push_back(on); });
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(changes.empty()) << "setting without notice tells nobody";
    // The toggle starts on, so the first tap turns it off and the second on again, which gives the
    // changes false, true.
    Play("frame 3 tap 400 300\nframe 6 tap 400 300\n");
    StepTo(5);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(mark->GetComponent<UIImage>()->enabled()) << "the mark shows the state";
    StepTo(8);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(CanvasControls, ScrollRectFollowsTheDragAndStopsAtTheEnds) {
    Build();
    GameObject* view = MakeRect("View", root, {0, 0}, {200, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    // Anchor and pivot are both at the top edge, so an anchored y of 0 shows the top. Content 600
    // high in a view of 200 leaves 400 pixels to scroll.
    GameObject* content = MakeRect("Content", view, {0, 0}, {200, 600}, false, {0.5f, 1.0f});
    auto* contentRect = content->GetComponent<RectTransform>();
    contentRect->SetPivot({0.5f, 1.0f});
    scroll->content = contentRect;
    std::vector<glm::vec2> positions;
    scroll->onValueChanged.AddListener([&](glm::vec2 p) { positions.push_back(p); });
    EXPECT_EQ(scroll->normalizedPosition().y, 1.0f) << "the top shows first";
    // Drag up by 100 pixels (past the threshold at once), then far beyond the end.
    Play("frame 3 touch begin 1 400 300\nframe 4 touch move 1 400 330\nframe 5 touch move 1 400 400\n"
         "frame 6 touch move 1 400 1400\nframe 7 touch end 1\n");
    StepTo(5);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 100.0f);
    // 100 of the 400 pixels are scrolled, and 1 is the top: 1 - 100 / 400 = 0.75.
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.75f, 1e-4f);
    // The finger has gone 1100 pixels up by now, far more than the 400 there are.
    StepTo(8);
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 400.0f) << "clamped at the bottom end";
    EXPECT_FALSE(positions.empty());
    scroll->SetNormalizedPosition({0.0f, 1.0f});
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 0.0f);
}

TEST_F(CanvasControls, SliderFollowsTheFingerAndStepsWithTheArrows) {
    Build();
    // 400 wide across the middle of the 800-pixel screen: x 200 .. 600.
    GameObject* go = MakeRect("Quality", root, {0, 0}, {400, 40});
    auto* slider = go->AddComponent<Slider>();
    // Fill and handle carry no image; the slider only moves their anchors, and these are what the
    // test reads.
    GameObject* fill = MakeRect("Fill", go, {0, 0}, {0, 0}, false);
    GameObject* handle = MakeRect("Handle", go, {0, 0}, {20, 40}, false);
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->minValue = 0.0f;
    slider->maxValue = 4.0f;
    slider->wholeNumbers = true;
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    slider->SetValueWithoutNotify(9.0f);
    EXPECT_EQ(slider->value(), 4.0f) << "clamped, and not told";
    EXPECT_TRUE(changes.empty());
    // A press a quarter along, then a drag nearly to the end (past no threshold).
    Play("frame 3 touch begin 1 300 300\nframe 5 touch move 1 560 300\nframe 6 touch end 1\n");
    StepTo(4);
    // x 300 is 100 pixels into the 400 wide slider: 0.25 of the range 0 to 4 is 1.
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(handle->GetComponent<RectTransform>()->anchorMin().x, 0.25f);
    StepTo(7);
    // x 560 is 360 pixels along, 0.9 of the width, hence 3.6 before rounding.
    EXPECT_EQ(slider->value(), 4.0f) << "3.6 rounds to 4";
    // Left and right step by one and stop at the ends; up and down are left to navigation.
    AxisEventData move(system);
    // From 4, Right is already at the maximum and reports no change, the two Lefts give 3 and 2,
    // and Up leaves the value alone.
    for (MoveDirection dir : {MoveDirection::Right, MoveDirection::Left, MoveDirection::Left, MoveDirection::Up}) {
        move.moveDir = dir;
        slider->OnMove(move);
    }
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_EQ(changes, (std::vector<float>{1.0f, 4.0f, 3.0f, 2.0f}));
}

TEST_F(CanvasControls, CanvasDrawsThroughTheNullDeviceEachFrame) {
    // Made before the canvas: EnsureInstalled returns without adding the overlay when there is no
    // current device.
    auto device = RenderDevice::Create(true);
    Build();
    MakeRect("A", root, {0, 0}, {10, 10});
    MakeRect("B", root, {20, 0}, {10, 10});
    StepFrames(1);
    EXPECT_EQ(device->lastFrame().drawCalls, 1);  // two rects of one texture: joined
    // Two triangles for each rect.
    EXPECT_EQ(device->lastFrame().triangles, 4);
    // An inactive object ends the drawer's descent, so neither rect reaches the draw list.
    root->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(device->lastFrame().drawCalls, 0);
}

} // namespace
} // namespace engine::testing
