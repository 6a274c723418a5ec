/*
 * Each test builds a small interface tree with Rect, runs one layout or colouring component and
 * compares the result with hand-worked numbers. The grid and the colour group are driven by direct
 * calls, and the edge band is read straight from the image. The aspect and dimming components act
 * during StepFrames, so their results are checked only after a frame.
 */
#include <gtest/gtest.h>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/RawImage.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Texture2D.h"
#include "ui/ColorGraphicGroup.h"
#include "ui/DimButtonHierarchy.h"
#include "ui/DynamicGridLayout.h"
#include "ui/RawImagePreserveAspect.h"
#include "ui/SdfImage.h"

namespace {

class LayoutTest : public engine::testing::EngineTest {
protected:
    // A null parent makes a root object. The tests count on the size delta being the rectangle's
    // real size.
    engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, glm::vec2 size) {
        auto* rect = engine::GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        return rect;
    }
};

TEST_F(LayoutTest, GridFillsRowsFromTheCornerAndFollowsReordering) {
    engine::RectTransform* grid = Rect("Grid", nullptr, {310, 200});
    auto* layout = grid->gameObject().AddComponent<DynamicGridLayout>();
    layout->constraintCount = 3;
    layout->spacing = {5, 10};
    layout->padding = {10, 0, 0, 0};
    std::vector<engine::RectTransform*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Rect("Cell" + std::to_string(i), &grid->transform(), {1, 1}));
    layout->Layout();
    // One extra gap is added to the width so that it divides into equal strides of cell plus gap:
    // 305 / 3 is 101.67, less the gap of 5. The height works likewise: seven cells in three
    // columns need three rows, and 210 / 3 - 10 is 60.
    const float w = (5 + 310 - 10) / 3.0f - 5;    // 96.67
    const float h = (10 + 200) / 3.0f - 10;       // three rows
    EXPECT_NEAR(cells[0]->sizeDelta().x, w, 1e-3f);
    EXPECT_NEAR(cells[0]->sizeDelta().y, h, 1e-3f);
    EXPECT_EQ(cells[0]->anchorMin(), glm::vec2(0, 1));
    // Positions are cell centres measured from the grid's top left corner, so y runs negative
    // downwards: the first cell sits at 58.33, -30 and the last, two strides of 70 lower, at -170.
    EXPECT_NEAR(cells[0]->anchoredPosition().x, 10 + w / 2, 1e-3f);
    EXPECT_NEAR(cells[0]->anchoredPosition().y, -h / 2, 1e-3f);
    EXPECT_NEAR(cells[2]->anchoredPosition().x, 10 + 2 * (w + 5) + w / 2, 1e-3f);
    EXPECT_NEAR(cells[3]->anchoredPosition().x, 10 + w / 2, 1e-3f) << "the fourth cell starts the second row";
    EXPECT_NEAR(cells[6]->anchoredPosition().y, -(2 * (h + 10) + h / 2), 1e-3f);
    cells[6]->SetSiblingIndex(0);
    layout->Layout();
    EXPECT_NEAR(cells[6]->anchoredPosition().y, -h / 2, 1e-3f) << "moved to the first place in the same pass";
}

TEST_F(LayoutTest, SdfEdgeBandFollowsTheDrawnSize) {
    auto* canvasRect = Rect("Canvas", nullptr, {1280, 720});
    canvasRect->gameObject().AddComponent<engine::Canvas>();
    auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture2D>(256, 256), engine::Rect(0, 0, 256, 256));
    struct Case {
        float size, low, high;
    };
    // The band is 0.5 plus or minus a half-width that shrinks as the image grows: 0.25 at 128, a
    // quarter of that at 512. The same proportion would give 1 at 32, so there the band is
    // expected to stop at 0.01 and 0.99.
    for (const Case& c : {Case{128, 0.25f, 0.75f}, Case{512, 0.4375f, 0.5625f}, Case{32, 0.01f, 0.99f}}) {
        engine::RectTransform* rect = Rect("Sdf", &canvasRect->transform(), {c.size, c.size});
        auto* image = rect->gameObject().AddComponent<SdfImage>();
        image->sprite = sprite;
        const glm::vec2 band = image->EdgeBand();
        EXPECT_NEAR(band.x, c.low, 1e-4f) << c.size;
        EXPECT_NEAR(band.y, c.high, 1e-4f) << c.size;
    }
}

TEST_F(LayoutTest, RawImageKeepsASquareTextureCentred) {
    // The longer side shows more than the texture: at 200 by 100 the uv width is 2 and starts at
    // -0.5, which leaves the texture's 0 to 1 in the middle.
    for (auto [size, want] : {std::pair{glm::vec2(200, 100), engine::Rect(-0.5f, 0, 2, 1)},
                              std::pair{glm::vec2(100, 200), engine::Rect(0, -0.5f, 1, 2)}}) {
        engine::RectTransform* rect = Rect("Raw", nullptr, size);
        auto* raw = rect->gameObject().AddComponent<engine::RawImage>();
        rect->gameObject().AddComponent<RawImagePreserveAspect>();
        StepFrames(1);
        EXPECT_FLOAT_EQ(raw->uvRect.x, want.x);
        EXPECT_FLOAT_EQ(raw->uvRect.y, want.y);
        EXPECT_FLOAT_EQ(raw->uvRect.width, want.width);
        EXPECT_FLOAT_EQ(raw->uvRect.height, want.height);
    }
}

TEST_F(LayoutTest, ColourGroupDropsDestroyedMembersAndSkipsUnchangedCalls) {
    auto* group = engine::GameObject::Create("Group")->AddComponent<ColorGraphicGroup>();
    std::vector<engine::RawImage*> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(Rect("G", nullptr, {1, 1})->gameObject().AddComponent<engine::RawImage>());
        group->elements.emplace_back(members.back());
    }
    engine::DestroyImmediate(&members[1]->gameObject());
    group->ChangeColor(engine::Color::red(), false);
    EXPECT_EQ(group->elements.size(), 2u);
    EXPECT_EQ(members[0]->color(), engine::Color::red());
    EXPECT_EQ(members[2]->color(), engine::Color::red());
    group->ChangeColor(engine::Color::red(), false);  // the removal changed the count: applied again
    // Painting one member blue behind the group's back makes a skipped call visible, since an
    // applied one would turn it red again.
    members[0]->SetColor(engine::Color::blue());
    group->ChangeColor(engine::Color::red(), false);
    EXPECT_EQ(members[0]->color(), engine::Color::blue()) << "an unchanged call touches nothing";
}

TEST_F(LayoutTest, ANonInteractableButtonDimsItsGraphics) {
    auto* object = Rect("Button", nullptr, {10, 10})->gameObject().AddComponent<engine::Selectable>();
    auto* face = Rect("Face", &object->transform(), {10, 10})->gameObject().AddComponent<engine::RawImage>();
    face->SetColor({0.5f, 1, 0.25f, 0.5f});
    // The object is off while the component is added and given its image, so the list is filled
    // before the component is switched on.
    object->gameObject().SetActive(false);
    auto* dim = object->gameObject().AddComponent<DimButtonHierarchy>();
    dim->images.emplace_back(face);
    object->gameObject().SetActive(true);
    object->SetInteractable(false);
    StepFrames(1);
    // The colour channels fall to 0.4 of their value, 0.5 to 0.2 for instance, while alpha becomes
    // 1 rather than being scaled.
    EXPECT_EQ(face->color(), engine::Color(0.2f, 0.4f, 0.1f, 1));
    object->SetInteractable(true);
    StepFrames(1);
    EXPECT_EQ(face->color(), engine::Color(0.5f, 1, 0.25f, 0.5f));
}

} // namespace
