/*
 * Checks that interface content written as JSON becomes working objects. One test writes a whole
 * screen template, loads it, instantiates it and inspects the copy, covering plain fields, numeric
 * enums, references between objects and layout. The other covers sprite loading failures and the
 * arithmetic of texture coordinates.
 */
#include <gtest/gtest.h>

#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/UIImage.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/ResourcesTestSupport.h"

namespace engine::testing {
namespace {

using CanvasTemplates = ResourcesTest;

TEST_F(CanvasTemplates, AScreenIsAuthoredAsATemplate) {
    // References are written as object names: "Resume" and "Quit" must resolve to the component
    // type the field wants, a graphic for one and a selectable for the other. Resume names Quit
    // before Quit appears in the list, so forward references are covered too.
    Write("UI/Pause.prefab.json", R"({
        "components": [
            {"type": "RectTransform"},
            {"type": "Canvas", "sortingOrder": 3},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
            {"type": "GraphicRaycaster"},
            {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
        "children": [
            {"name": "Resume", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                 "anchoredPosition": [0, 40], "sizeDelta": [240, 60]},
                {"type": "UIImage", "color": [1, 0.5, 0, 1], "imageType": 1},
                {"type": "Button", "targetGraphic": "Resume",
                 "navigation": {"mode": 4, "selectOnRight": "Quit"},
                 "colors": {"pressedColor": [0.2, 0.2, 0.2, 1], "fadeDuration": 0}}],
             "children": [
                {"name": "Label", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": "Resume", "fontSize": 32, "alignment": 4, "color": [0, 0, 0]}]}]},
            {"name": "Quit", "components": [
                {"type": "RectTransform"}, {"type": "UIImage"}, {"type": "Button"},
                {"type": "LayoutElement", "ignoreLayout": true}]}
        ]})");
    GameObject* screen = Resources::LoadTemplate("UI/Pause");
    // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
    ASSERT_TRUE(screen);
    GameObject* copy = Instantiate(*screen);
    EXPECT_EQ(copy->GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(copy->GetComponent<CanvasScaler>()->referenceResolution, glm::vec2(1280, 720));
    EXPECT_FALSE(copy->GetComponent<CanvasGroup>()->interactable);
    GameObject* resume = &copy->transform().Find("Resume")->gameObject();
    auto* rect = resume->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, 40));
    EXPECT_EQ(rect->pivot(), glm::vec2(0.5f, 0.0f));
    // Enums are stored as numbers: imageType 1 reads back as Sliced here, navigation mode 4 as
    // Explicit and alignment 4 as MiddleCenter further down.
    EXPECT_EQ(resume->GetComponent<UIImage>()->type, UIImage::Type::Sliced);
    auto* button = resume->GetComponent<Button>();
    EXPECT_EQ(button->targetGraphic.get(), resume->GetComponent<UIImage>()) << "references point into the copy";
    EXPECT_EQ(button->navigation.mode, Navigation::Mode::Explicit);
    // Compared with the Quit button found under the copy, so a reference still pointing into the
    // loaded template would fail.
    EXPECT_EQ(button->navigation.selectOnRight.get(), copy->transform().Find("Quit")->gameObject().GetComponent<Button>());
    EXPECT_FLOAT_EQ(button->colors.pressedColor.r, 0.2f);
    // The button's own flag was not written and stays on by default, so the false can only come
    // from the CanvasGroup on the root.
    EXPECT_FALSE(button->IsInteractable()) << "the screen's group holds it";
    // The label's anchors span its parent and its sizeDelta is zero, so it should take the
    // button's full 240 by 60.
    auto* label = copy->transform().Find("Resume/Label")->gameObject().GetComponent<Text>();
    EXPECT_EQ(label->text(), "Resume");
    EXPECT_EQ(label->settings.alignment, TextAnchor::MiddleCenter);
    // The label stretches over its button.
    EXPECT_EQ(label->rectTransform().rect().size(), glm::vec2(240, 60));
}

TEST_F(CanvasTemplates, SpritesLoadFromAtlasFilesAndRejectBadRects) {
    Write("UI/Bad.json", R"({"texture": "UI/Missing"})");
    // The file exists but its texture does not, which must throw; the next check names a sprite
    // with no file at all, which gives null.
    EXPECT_THROW((void)Resources::Load<Sprite>("UI/Bad"), LoadError);
    EXPECT_EQ(Resources::Load<Sprite>("UI/Nothing"), nullptr);
    auto texture = std::make_shared<Texture2D>(64, 32);
    auto sprite = Sprite::Create(texture, Rect(32, 0, 32, 16), {0, 0}, 100, {4, 4, 4, 4});
    // The rectangle spans x 32 to 64 and y 0 to 16 of a 64 by 32 texture: 32/64, 0/32, 64/64 and
    // 16/32.
    EXPECT_EQ(sprite->outerUV(), glm::vec4(0.5f, 0.0f, 1.0f, 0.5f));
    // Borders of 4 pull each edge inwards: 32 + 4 = 36, 0 + 4 = 4, 64 - 4 = 60 and 16 - 4 = 12.
    EXPECT_EQ(sprite->innerUV(), glm::vec4(36.0f / 64, 4.0f / 32, 60.0f / 64, 12.0f / 32));
    // Only the right edge is out of bounds: 40 + 32 = 72 exceeds 64, while the height fits.
    EXPECT_THROW((void)Sprite::Create(texture, Rect(40, 0, 32, 16)), std::invalid_argument);
}

} // namespace
} // namespace engine::testing
