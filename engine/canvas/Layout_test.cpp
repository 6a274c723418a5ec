/*
 * Checks where canvas rects end up on screen, and the way back from screen points to rects. The
 * tests build a small hierarchy under a canvas on an 800 × 600 screen, change it through the
 * layout API, and compare the result with boxes worked out by hand. Where canvas scaling, a camera
 * canvas or a layout component decides the result, `Canvas::ForceUpdateCanvases` has to run before
 * anything is read back.
 */
#include <gtest/gtest.h>

#include "engine/canvas/CanvasTestSupport.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/render/Camera.h"

namespace engine::testing {
namespace {

using CanvasLayout = CanvasTest;

// Packs two opposite corners as min x, min y, max x, max y. This describes the whole rect only
// while it is not rotated.
glm::vec4 ScreenBox(GameObject* go) {
    const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Compares edge by edge with a small tolerance, since scales such as the square root of 2 leave
// rounding errors in the corners.
void ExpectBox(glm::vec4 actual, glm::vec4 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    EXPECT_NEAR(actual.w, expected.w, 1e-3f);
}

TEST_F(CanvasLayout, AnchoredRectsFollowTheReferenceResolution) {
    GameObject* root = MakeCanvas(true);
    // A 100 × 50 badge 20 units in from the top-right corner, and a bar stretched along the bottom.
    GameObject* badge = MakeRect("Badge", root, {-20.0f, -20.0f}, {100.0f, 50.0f}, true, {1.0f, 1.0f});
    // With the pivot in the corner, the anchored position places that corner itself, so the right
    // and top edges lie 20 units in from the canvas edges.
    badge->GetComponent<RectTransform>()->SetPivot({1.0f, 1.0f});
    GameObject* bar = MakeRect("Bar", root, {0.0f, 0.0f}, {0.0f, 40.0f}, true, {0.0f, 0.0f});
    auto* barRect = bar->GetComponent<RectTransform>();
    // The anchors now span the parent's full width, so a size of 0 on x means exactly as wide as
    // the canvas, while 40 stays a plain height.
    barRect->SetAnchorMax({1.0f, 0.0f});
    barRect->SetPivot({0.5f, 0.0f});

    struct Case {
        int width, height;
        // Expected factor relative to 800 × 600. At 1600 × 600 the width ratio is 2 and the height
        // ratio 1; their log2 values 1 and 0 average to 0.5, and 2^0.5 is about 1.414.
        float scale;
    };
    // Halfway between matching width and height, in log space.
    const Case cases[] = {{800, 600, 1.0f}, {1600, 1200, 2.0f}, {1600, 600, std::sqrt(2.0f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height), s = c.scale;
        // At 1600 × 1200 (scale 2) the badge spans x 1360..1560 and y 1060..1160: margins and size
        // both double.
        ExpectBox(ScreenBox(badge), {w - 120.0f * s, h - 70.0f * s, w - 20.0f * s, h - 20.0f * s});
        ExpectBox(ScreenBox(bar), {0.0f, 0.0f, w, 40.0f * s});
    }
}

TEST_F(CanvasLayout, OffsetsAndSizeAreTwoViewsOfOneRect) {
    GameObject* root = MakeCanvas();
    auto* rect = MakeRect("Panel", root, {0, 0}, {0, 0}, false, {0, 0})->GetComponent<RectTransform>();
    rect->SetAnchorMax({1.0f, 1.0f});
    // Offsets measure each corner from its own anchor, so a positive min and a negative max both
    // move the edges inwards.
    rect->SetOffsetMin({10.0f, 20.0f});
    rect->SetOffsetMax({-30.0f, -40.0f});
    EXPECT_EQ(rect->rect().size(), glm::vec2(800.0f - 40.0f, 600.0f - 60.0f));
    EXPECT_EQ(rect->offsetMin(), glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(rect->offsetMax(), glm::vec2(-30.0f, -40.0f));
    // Axis 0 is the width. The anchors stay 800 apart, so the size relative to them has to become
    // 200 - 800 = -600.
    rect->SetSizeWithCurrentAnchors(0, 200.0f);
    EXPECT_FLOAT_EQ(rect->rect().width, 200.0f);
}

TEST_F(CanvasLayout, ScreenPointMapsToLocalPointAndBack) {
    GameObject* root = MakeCanvas();
    GameObject* panel = MakeRect("Panel", root, {100.0f, 50.0f}, {200.0f, 100.0f});
    // Scaling about the centre makes the 200 × 100 panel cover 400 × 200 pixels: x 300..700, y
    // 250..450.
    panel->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    auto* rect = panel->GetComponent<RectTransform>();
    glm::vec2 local;
    // The panel's centre sits at (500, 350); each local unit is two pixels.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {520.0f, 340.0f}, nullptr, local));
    // (520 - 500) / 2 = 10 and (340 - 350) / 2 = -5.
    EXPECT_NEAR(local.x, 10.0f, 1e-4f);
    EXPECT_NEAR(local.y, -5.0f, 1e-4f);
    // One pixel inside the scaled corner at (700, 450); unscaled, the panel would end at (600,
    // 400) and miss this point.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {699.0f, 449.0f}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {701.0f, 350.0f}, nullptr));
}

TEST_F(CanvasLayout, CameraCanvasFillsTheViewAndMapsPointsThroughTheCamera) {
    GameObject* eye = GameObject::Create("Eye");
    auto* camera = eye->AddComponent<Camera>();
    // A camera away from the origin shows that the canvas plane is placed relative to the camera
    // and not to the world.
    eye->transform().SetPosition({5.0f, 2.0f, -3.0f});
    GameObject* root = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 10.0f;
    GameObject* marker = MakeRect("Marker", root, {100.0f, -50.0f}, {20.0f, 20.0f});
    Canvas::ForceUpdateCanvases();
    const glm::vec3 centre = marker->transform().position();
    const glm::vec3 onScreen = camera->WorldToScreenPoint(centre);
    // The marker's offset from the screen centre is kept in pixels: 400 + 100 and 300 - 50. The z
    // value is the depth, equal to `planeDistance`.
    EXPECT_NEAR(onScreen.x, 500.0f, 1e-2f);
    EXPECT_NEAR(onScreen.y, 250.0f, 1e-2f);
    EXPECT_NEAR(onScreen.z, 10.0f, 1e-3f);
    glm::vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*marker->GetComponent<RectTransform>(),
                                                                         {505.0f, 245.0f}, camera, local));
    EXPECT_NEAR(local.x, 5.0f, 1e-2f);
    EXPECT_NEAR(local.y, -5.0f, 1e-2f);
    // Pointers go through the same camera.
    auto system = MakeEventSystem();
    PointerEventData data(system);
    data.position = {505.0f, 245.0f};
    std::vector<RaycastResult> hits;
    system->RaycastAll(data, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), marker);
    EXPECT_GT(hits.front().distance, 10.0f) << "metres from the eye to the point hit, off the view's axis";
    EXPECT_LT(hits.front().distance, 10.5f);
}

TEST_F(CanvasLayout, SiblingIndexIsDrawOrder) {
    GameObject* root = MakeCanvas();
    GameObject* a = MakeRect("A", root, {0, 0}, {10, 10});
    MakeRect("B", root, {0, 0}, {10, 10});
    // A starts at index 0, so moving it to 1 pushes B down to 0 and A is drawn last, on top.
    a->GetComponent<RectTransform>()->SetSiblingIndex(1);
    const auto items = CanvasDrawer::Collect();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic->name(), "B");
    EXPECT_EQ(items[1].graphic->name(), "A");
}

TEST_F(CanvasLayout, HorizontalGroupSharesWidthAndSkipsIgnoredChildren) {
    GameObject* root = MakeCanvas();
    GameObject* row = MakeRect("Row", root, {0, 0}, {330.0f, 50.0f}, false);
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10.0f;
    group->padding = {5, 5, 0, 0};
    GameObject* a = MakeRect("A", row, {0, 0}, {10, 10});
    GameObject* b = MakeRect("B", row, {0, 0}, {10, 10});
    GameObject* ignored = MakeRect("Ignored", row, {7, 7}, {10, 10});
    // An ignored child takes neither a cell nor a gap. If it counted, the cells would be (330 - 10
    // - 30) / 4 = 72.5 wide.
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* c = MakeRect("C", row, {0, 0}, {10, 10});
    Canvas::ForceUpdateCanvases();
    // Row spans x 235..565: 5 padding, three cells of 100 with 10 between.
    ExpectBox(ScreenBox(a), {240.0f, 275.0f, 340.0f, 325.0f});
    // Each cell starts 110 after the one before: 100 of width plus 10 of spacing.
    ExpectBox(ScreenBox(b), {350.0f, 275.0f, 450.0f, 325.0f});
    ExpectBox(ScreenBox(c), {460.0f, 275.0f, 560.0f, 325.0f});
    EXPECT_EQ(ignored->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(7.0f, 7.0f));
}

TEST_F(CanvasLayout, GridFillsRowsAndFitterSizesToContent) {
    GameObject* root = MakeCanvas();
    GameObject* grid = MakeRect("Grid", root, {0, 0}, {0, 0}, false);
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {40.0f, 20.0f};
    layout->spacing = {10.0f, 5.0f};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    // The fitter takes its size from the grid's content: three columns give 3 × 40 + 2 × 10 = 140,
    // and five cells need two rows, 2 × 20 + 5 = 45.
    auto* fitter = grid->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<GameObject*> cells;
    // The 1 × 1 size given here does not last, as the grid sets each cell to `cellSize`.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), grid, {0, 0}, {1, 1}));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(grid->GetComponent<RectTransform>()->rect().size(), glm::vec2(140.0f, 45.0f));
    // The grid is centred: x 330..470, y 277.5..322.5; cell 4 is the second of row two.
    ExpectBox(ScreenBox(cells[4]), {380.0f, 277.5f, 420.0f, 297.5f});
}

} // namespace
} // namespace engine::testing
