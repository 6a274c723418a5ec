/*
 * Tests text layout, image meshes, the canvas drawer and glyph baking through the results a frame
 * would draw. Most tests build a small canvas with MakeCanvas and MakeRect, then read the
 * generator's lines, a VertexHelper filled by OnPopulateMesh, or the items of
 * CanvasDrawer::Collect. The expected clips and positions assume an 800 x 600 screen with its
 * centre at (400, 300). Shader globals outlive a single Collect, so the tests that set them reset
 * them. The tests of kept meshes compare copies of the drawn data, because the drawer may update a
 * mesh in place.
 */
#include <functional>
#include <string>
#include <vector>
#include <numeric>
#include <utility>

#include <gtest/gtest.h>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/CanvasTestSupport.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RawImage.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine::testing {
namespace {

using CanvasGraphics = CanvasTest;

// Sums half the cross product of each triangle's edges. The absolute value makes the winding
// irrelevant, and overlapping triangles count twice, so an overlap shows up as too large an area.
float Area(const VertexHelper& vh) {
    float area = 0.0f;
    const auto& v = vh.vertices();
    const auto& i = vh.indices();
    // Written as t + 2 < size because size - 2 would wrap round for an empty mesh.
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const glm::vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// The sprite covers its whole texture and has a centred pivot; without a border argument it has
// nothing to slice.
std::shared_ptr<Sprite> MakeSprite(int w, int h, glm::vec4 border = glm::vec4(0.0f)) {
    return Sprite::Create(std::make_shared<Texture2D>(w, h), Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                          {0.5f, 0.5f}, 100.0f, border);
}

TEST_F(CanvasGraphics, TextWrapsInsideItsRect) {
    MakeCanvas();
    GameObject* go = MakeRect("Label", &canvas->gameObject(), {0, 0}, {150.0f, 200.0f}, false);
    auto* text = go->AddComponent<Text>();
    ASSERT_TRUE(text->usedFont()) << "the default font ships in content/Common/Fonts";
    text->SetText("The quick brown fox jumps over the lazy dog");
    text->settings.fontSize = 20.0f;
    const auto& wrapped = text->generator();
    ASSERT_GT(wrapped.lines().size(), 1u);
    std::u32string joined;
    for (const auto& line : wrapped.lines()) {
        // The rect is 150 wide and centred on its pivot, so it reaches from -75 to 75.
        EXPECT_LE(line.width, 150.0f);
        EXPECT_GE(line.x, -75.0f);
        // The space at a break belongs to neither line, so one is put back between lines before
        // comparing with the source text.
        if (!joined.empty()) joined += U' ';
        joined += line.text;
    }
    EXPECT_EQ(joined, DecodeUtf8(text->text())) << "breaks fall on spaces and lose nothing else";
    // Lines step down from the top of the rect.
    EXPECT_LT(wrapped.lines()[1].baseline, wrapped.lines()[0].baseline);
    // The rect is 200 high and centred, so its top is at 100, and the first baseline lies below
    // that.
    EXPECT_LT(wrapped.lines()[0].baseline, 100.0f);

    // One wrap mode, height and text with the number of lines they must give. The same Text
    // component runs through all of them, so each case also checks that the generator notices the
    // change. The single word of the last case has no space to break at and must break inside.
    struct Case {
        const char* text;
        HorizontalWrapMode wrap;
        float height;
        std::size_t lines;
    };
    const Case cases[] = {
        {"The quick brown fox jumps over the lazy dog", HorizontalWrapMode::Overflow, 200.0f, 1},
        {"The quick brown fox jumps over the lazy dog", HorizontalWrapMode::Wrap, 30.0f, 1},  // truncated
        {"one\ntwo", HorizontalWrapMode::Wrap, 200.0f, 2},
        {"Supercalifragilisticexpialidocious", HorizontalWrapMode::Wrap, 200.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text->SetText(c.text);
        text->settings.horizontalOverflow = c.wrap;
        go->GetComponent<RectTransform>()->SetSizeDelta({150.0f, c.height});
        EXPECT_EQ(text->generator().lines().size(), c.lines);
    }
}

TEST_F(CanvasGraphics, TextInEveryScriptIsDrawnFromInstalledFonts) {
    MakeCanvas();
    GameObject* go = MakeRect("Label", &canvas->gameObject(), {0, 0}, {120.0f, 300.0f}, false);
    auto* text = go->AddComponent<Text>();
    text->settings.fontSize = 24.0f;
    const Font& font = *text->usedFont();
    // Latin and Cyrillic from the font's own face, the rest from system faces.
    for (const char* sample : {"Play", "Играть", "プレイ", "开始", "開始", "플레이", "เล่นต่อ", "Tiếp tục"}) {
        SCOPED_TRACE(sample);
        // Checked first, so that a machine without a needed font fails with the missing characters
        // named.
        EXPECT_EQ(font.Uncovered(DecodeUtf8(sample)), U"");
        text->SetText(sample);
        VertexHelper vh;
        text->OnPopulateMesh(vh);
        std::size_t drawn = 0;
        // A space takes up a character but draws no quad. "Play" counts 4 and so needs 16
        // vertices.
        for (const auto& placed : text->generator().characters()) drawn += placed.codepoint != U' ';
        EXPECT_EQ(static_cast<std::size_t>(vh.currentVertCount()), drawn * 4) << "a quad for every glyph";
        for (const auto& placed : text->generator().characters())
            EXPECT_NE(placed.glyph, 0u) << "no missing-glyph box for U+" << std::hex << static_cast<unsigned>(placed.codepoint);
    }
    // a and b are covered and the line feed is skipped as a control character, which leaves the
    // one private-use character.
    EXPECT_EQ(font.Uncovered(U"a\U0010FFFDb\n"), U"\U0010FFFD") << "a private-use character nothing covers";

    // Thai marks sit on their base: one glyph per code point, the mark with no advance of its own.
    const auto shaped = font.Shape(U"\u0E17\u0E35\u0E48", 24.0f);  // "ที่": a base, a vowel and a tone mark above
    // An ASSERT, since the lines below index the three glyphs.
    ASSERT_EQ(shaped.size(), 3u);
    EXPECT_GT(shaped[0].advance, 0.0f);
    EXPECT_FLOAT_EQ(shaped[1].advance, 0.0f);
    EXPECT_FLOAT_EQ(shaped[2].advance, 0.0f);
    // Index 0 is the font's own face, so any other index means that the fallback was used.
    EXPECT_NE(shaped[0].face, 0) << "Thai comes from a system face";

    // Text without spaces breaks between characters, never before a mark.
    text->SetText("\u0E17\u0E35\u0E48\u0E17\u0E35\u0E48\u0E17\u0E35\u0E48\u0E17\u0E35\u0E48\u0E17\u0E35\u0E48");
    // Five syllables of three code points each do not fit into 40 units, which forces breaks in a
    // text without spaces.
    go->GetComponent<RectTransform>()->SetSizeDelta({40.0f, 300.0f});
    const auto& lines = text->generator().lines();
    ASSERT_GT(lines.size(), 1u);
    for (const auto& line : lines) EXPECT_FALSE(Font::IsMark(line.text.front())) << "a line starts with a mark";
}

// The rect is wide for this short title and just 40 high, so the height decides the size. The test
// pins the result from both sides: the chosen size fits, and the next whole size does not.
TEST_F(CanvasGraphics, BestFitPicksTheLargestSizeThatFits) {
    MakeCanvas();
    GameObject* go = MakeRect("Title", &canvas->gameObject(), {0, 0}, {300.0f, 40.0f}, false);
    auto* text = go->AddComponent<Text>();
    text->SetText("Game Over");
    text->settings.bestFit = true;
    text->settings.minSize = 10;
    text->settings.maxSize = 80;
    const float size = text->generator().fontSizeUsed();
    EXPECT_GE(size, 10.0f);
    // Reaching 80 would mean that maxSize had set the limit and not the rect.
    EXPECT_LT(size, 80.0f);
    EXPECT_EQ(text->generator().lines().size(), 1u);
    const Font& font = *text->usedFont();
    // Descent is negative, so subtracting it adds the part below the baseline to the height.
    EXPECT_LE(font.Ascent(size) - font.Descent(size), 40.0f);
    EXPECT_GT(font.Ascent(size + 1) - font.Descent(size + 1), 40.0f) << "one size up no longer fits";
}

TEST_F(CanvasGraphics, FilledImagesCoverTheirShareOfTheRect) {
    MakeCanvas();
    GameObject* go = MakeRect("Fill", &canvas->gameObject(), {0, 0}, {100.0f, 60.0f});
    auto* image = go->GetComponent<UIImage>();
    image->sprite = MakeSprite(64, 64);
    image->type = UIImage::Type::Filled;
    // A fill setup with the area it must cover. Straight fills take their share of 6000: 0.3 gives
    // 1800 and 0.7 gives 4200. Radial90 at 0.5 leaves a triangle with sides of 60 and 60, so 1800
    // and not 3000, because the angle is halved and not the area.
    struct Case {
        UIImage::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
    };
    // The rect is 100 × 60 (6000 units²). Radial fills sweep an angle: half of a quarter turn
    // from the bottom-left corner is the 45° line, meeting the top edge at x = 60.
    const Case cases[] = {
        {UIImage::FillMethod::Horizontal, 0, true, 0.3f, 1800.0f}, {UIImage::FillMethod::Vertical, 1, true, 0.7f, 4200.0f},
        {UIImage::FillMethod::Radial360, 2, true, 0.5f, 3000.0f},  {UIImage::FillMethod::Radial360, 0, false, 0.25f, 1500.0f},
        {UIImage::FillMethod::Radial180, 0, true, 0.5f, 3000.0f},  {UIImage::FillMethod::Radial90, 0, true, 0.5f, 1800.0f},
        {UIImage::FillMethod::Radial90, 2, false, 1.0f, 6000.0f},  {UIImage::FillMethod::Radial360, 1, true, 1.0f, 6000.0f},
        {UIImage::FillMethod::Radial360, 3, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Joins method and origin into one number for the failure message: a method of value 4
        // with origin 2 prints 402.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        VertexHelper vh;
        image->OnPopulateMesh(vh);
        EXPECT_NEAR(Area(vh), c.area, 1.0f);
        // A fill must cut the texture along with the shape, so no vertex may read outside the
        // sprite, whose u runs from 0 to 1 here. The small margin allows for rounding.
        for (const UIVertex& v : vh.vertices()) {
            EXPECT_GE(v.uv0.x, -1e-5f);
            EXPECT_LE(v.uv0.x, 1.0f + 1e-5f);
        }
    }
}

TEST_F(CanvasGraphics, SlicedImagesKeepTheirBorders) {
    MakeCanvas();
    GameObject* go = MakeRect("Panel", &canvas->gameObject(), {0, 0}, {200.0f, 100.0f});
    auto* image = go->GetComponent<UIImage>();
    image->sprite = MakeSprite(32, 32, {8, 8, 8, 8});
    image->type = UIImage::Type::Sliced;
    VertexHelper vh;
    image->OnPopulateMesh(vh);
    // Three columns by three rows make 9 quads of 6 indices each, 54 in all.
    EXPECT_EQ(vh.currentIndexCount(), 9 * 6);
    EXPECT_NEAR(Area(vh), 200.0f * 100.0f, 1e-2f);
    // The bottom-left corner quad is 8 × 8 units and shows the sprite's 8 × 8 corner.
    EXPECT_EQ(vh.vertices()[2].position, glm::vec3(-92.0f, -42.0f, 0.0f));
    // The border is 8 of the sprite's 32 pixels, so the corner ends at u = 8 / 32 = 0.25. Vertex 2
    // is the quad's top right corner, at -100 + 8 and -50 + 8.
    EXPECT_NEAR(vh.vertices()[2].uv0.x, 0.25f, 1e-6f);
    image->fillCenter = false;
    image->OnPopulateMesh(vh);
    // The same helper is filled again: 48 indices and not 54 + 48 shows that OnPopulateMesh clears
    // it first.
    EXPECT_EQ(vh.currentIndexCount(), 8 * 6);
}

TEST_F(CanvasGraphics, PreserveAspectFitsTheSpriteIntoTheRect) {
    MakeCanvas();
    GameObject* go = MakeRect("Icon", &canvas->gameObject(), {0, 0}, {100.0f, 100.0f});
    auto* image = go->GetComponent<UIImage>();
    image->sprite = MakeSprite(200, 100);
    EXPECT_EQ(image->GetDrawingDimensions(false), glm::vec4(-50, -50, 50, 50));
    // A 200 x 100 sprite in a 100 x 100 rect is scaled by 0.5 to 100 x 50, centred on the pivot
    // from -25 to 25.
    EXPECT_EQ(image->GetDrawingDimensions(true), glm::vec4(-50, -25, 50, 25));
    // With the pivot in the corner the rect runs from 0 to 100, and the fitted height is taken
    // from that corner upwards.
    go->GetComponent<RectTransform>()->SetPivot({0.0f, 0.0f});
    EXPECT_EQ(image->GetDrawingDimensions(true), glm::vec4(0, 0, 100, 50)) << "the pivot keeps its place";
}

TEST_F(CanvasGraphics, DrawnMeshesCarryGroupAlphaGlobalColourAndMaskClip) {
    MakeCanvas();
    GameObject* viewport = MakeRect("Viewport", &canvas->gameObject(), {0, 0}, {100.0f, 100.0f});
    viewport->AddComponent<Mask>()->showMaskGraphic = false;
    viewport->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Wider than the viewport, so that the mask has something to cut: 300 units reach from 250 to
    // 550, and the clip from 350 to 450.
    GameObject* item = MakeRect("Item", viewport, {0, 0}, {300.0f, 20.0f});
    item->GetComponent<UIImage>()->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    auto* raw = MakeRect("Picture", &canvas->gameObject(), {0, 0}, {10, 10}, false)->AddComponent<RawImage>();
    raw->uvRect = {0.25f, 0.0f, 0.5f, 1.0f};
    Shader::SetGlobalColor("globalColor", {0.5f, 1.0f, 1.0f, 1.0f});
    const auto items = CanvasDrawer::Collect();
    // Reset before the first ASSERT, because a failed one leaves the test at once and the colour
    // would leak into later tests.
    Shader::ResetGlobals();
    ASSERT_EQ(items.size(), 2u) << "the mask's own graphic is hidden";
    const CanvasDrawer::Item& drawn = items[0];
    EXPECT_EQ(drawn.graphic->name(), "Item");
    ASSERT_TRUE(drawn.clipped);
    EXPECT_EQ(drawn.clip, Rect(350.0f, 250.0f, 100.0f, 100.0f));
    // Screen pixels: the item spans x 250..550 around the screen's centre.
    EXPECT_EQ(drawn.mesh->vertices()[0], glm::vec3(250.0f, 290.0f, 0.0f));
    // The item's colour (1, 0.5, 0, 1) times the global (0.5, 1, 1, 1) and the group's alpha 0.5
    // gives (0.5, 0.5, 0, 0.5). Colours are stored in 8 bits, hence the tolerance of 0.01.
    const Color c = drawn.mesh->colors32()[0];
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.g, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    // The picture hangs directly under the canvas, beside the viewport, so the mask must not reach
    // it.
    EXPECT_FALSE(items[1].clipped);
    // uvRect is x, y, width and height: u starts at 0.25 and ends at 0.25 + 0.5 = 0.75. Vertices 0
    // and 2 are opposite corners.
    EXPECT_EQ(items[1].mesh->uv()[0], glm::vec2(0.25f, 0.0f));
    EXPECT_EQ(items[1].mesh->uv()[2], glm::vec2(0.75f, 1.0f));
}

// Groups' alpha and masks' clips reach a graphic from every object above it, the canvas's own
// parents too: alphas multiply up to a group that ignores its parents, nested masks intersect.
TEST_F(CanvasGraphics, GroupsAndMasksAboveAGraphicCombine) {
    GameObject* holder = GameObject::Create("Holder");
    holder->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakeCanvas();
    // Puts the canvas below the holder, so that the holder's group lies above the canvas itself.
    canvas->transform().SetParent(&holder->transform());
    GameObject* outer = MakeRect("Outer", &canvas->gameObject(), {0, 0}, {200.0f, 200.0f}, false);
    outer->AddComponent<Mask>();
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // Shifted by 50, so that it sticks out of Outer on the right and the two masks overlap only in
    // part.
    GameObject* inner = MakeRect("Inner", outer, {50.0f, 0}, {200.0f, 100.0f}, false);
    inner->AddComponent<Mask>();
    MakeRect("Kept", inner, {0, 0}, {50.0f, 50.0f});
    GameObject* apart = MakeRect("Apart", outer, {0, 0}, {50.0f, 50.0f}, false);
    apart->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    MakeRect("Alone", apart, {0, 0}, {50.0f, 50.0f});
    const auto items = CanvasDrawer::Collect();
    // Outer, Inner and Apart are made without a graphic, so only Kept and Alone are drawn.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic->name(), "Kept");
    ASSERT_TRUE(items[0].clipped);
    // Outer spans x 300..500 and y 200..400 on the 800 x 600 screen, Inner x 350..550, y 250..350.
    EXPECT_EQ(items[0].clip, Rect(350.0f, 250.0f, 150.0f, 100.0f));
    // 0.5 from the holder times 0.5 from Outer is 0.25. The clip above is the overlap of both
    // masks: x from 350 to 500, y from 250 to 350.
    const Color kept = items[0].mesh->colors32()[0];
    EXPECT_NEAR(kept.a, 0.25f, 0.01f) << "the holder's and Outer's groups";
    EXPECT_EQ(items[1].graphic->name(), "Alone");
    EXPECT_EQ(items[1].clip, Rect(300.0f, 200.0f, 200.0f, 200.0f)) << "only Outer's mask is above it";
    const Color alone = items[1].mesh->colors32()[0];
    EXPECT_NEAR(alone.a, 1.0f, 0.01f) << "its parent's group ignores the ones above";
}

// What a frame draws, item by item, as a test can compare it.
struct DrawnItem {
    std::string graphic;
    // Compared as a pointer: two items match when they use the same texture object, whatever its
    // pixels are.
    const Texture* texture = nullptr;
    std::vector<glm::vec3> vertices;
    std::vector<Color32> colors;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    bool clipped = false;
    Rect clip;
    bool operator==(const DrawnItem&) const = default;
};

// Copies the data out of the meshes, so a snapshot stays as it was when the drawer later changes a
// mesh in place. Comparing the items themselves would compare a shared mesh with itself.
std::vector<DrawnItem> Snapshot(const std::vector<CanvasDrawer::Item>& items) {
    std::vector<DrawnItem> out;
    for (const auto& item : items)
        out.push_back({item.graphic->name(), item.texture, item.mesh->vertices(), item.mesh->colors32(), item.mesh->uv(),
                       item.mesh->GetIndices(0), item.clipped, item.clip});
    return out;
}

// A kept mesh must be what building it afresh gives: the graphic's mesh through its pose.
void ExpectAsBuiltAfresh(const CanvasDrawer::Item& item) {
    SCOPED_TRACE(item.graphic->name());
    VertexHelper fresh;
    item.graphic->OnPopulateMesh(fresh);
    const std::vector<glm::vec3>& kept = item.mesh->vertices();
    // The loop indexes both lists by the same i, so their sizes must agree first. A failure here
    // leaves this helper, and the calling test goes on.
    ASSERT_EQ(kept.size(), fresh.vertices().size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Positions pass through floating-point transforms and get a tolerance; texture
        // coordinates and indices are carried over untouched and must match exactly.
        const glm::vec3 at = item.graphic->transform().TransformPoint(fresh.vertices()[i].position);
        EXPECT_NEAR(kept[i].x, at.x, 1e-3f);
        EXPECT_NEAR(kept[i].y, at.y, 1e-3f);
        EXPECT_EQ(item.mesh->uv()[i], fresh.vertices()[i].uv0);
    }
    EXPECT_EQ(item.mesh->GetIndices(0), fresh.indices());
}

// Meshes are kept from frame to frame while nothing they are made of changes; every change must
// show in the frame it is made in, exactly as a mesh built afresh, and the frame after it
// builds nothing again. Moving, turning, fading and tinting make new screen meshes without
// building the graphics' meshes again.
TEST_F(CanvasGraphics, KeptMeshesFollowEveryChange) {
    MakeCanvas();
    GameObject* card = MakeRect("Card", &canvas->gameObject(), {0, 0}, {200.0f, 100.0f});
    auto* group = card->AddComponent<CanvasGroup>();
    GameObject* label = MakeRect("Label", card, {0, 0}, {200.0f, 50.0f}, false);
    auto* text = label->AddComponent<Text>();
    text->SetText("Board 7");
    auto* icon = MakeRect("Icon", card, {-60.0f, 0}, {40.0f, 40.0f})->GetComponent<UIImage>();
    icon->sprite = MakeSprite(32, 32);
    icon->type = UIImage::Type::Filled;
    icon->fillAmount = 0.5f;
    GameObject* viewport = MakeRect("Viewport", &canvas->gameObject(), {0, -150.0f}, {100.0f, 40.0f});
    auto* mask = viewport->AddComponent<Mask>();
    GameObject* row = MakeRect("Row", viewport, {0, 0}, {300.0f, 20.0f});
    auto* picture = MakeRect("Picture", &canvas->gameObject(), {150.0f, 0}, {10, 10}, false)->AddComponent<RawImage>();

    // The first call builds all meshes and the second finds nothing changed. The six items are
    // Card, Label, Icon, Viewport, Row and Picture.
    const std::vector<CanvasDrawer::Item> first = CanvasDrawer::Collect();
    const std::vector<CanvasDrawer::Item> again = CanvasDrawer::Collect();
    ASSERT_EQ(first.size(), 6u);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].mesh, again[i].mesh) << "an unchanged frame draws the same meshes";
    // lastWork describes the latest Collect, here the second one, so it must be read before
    // another call.
    EXPECT_EQ(CanvasDrawer::lastWork().meshesBuilt, 0);
    EXPECT_EQ(CanvasDrawer::lastWork().screenMeshesUpdated, 0);

    // One edit of the scene and whether it must rebuild a graphic's own mesh or just its place,
    // colour or clip on the screen.
    struct Change {
        const char* what;
        std::function<void()> make;
        bool builds;  // a graphic's own mesh is built again
    };
    // The edits add up, so their order matters. The fill amount changes while the icon is still a
    // filled image, before its type becomes Simple; the mask goes off after the scroll; and the
    // icon is hidden last, since later edits of it would not show.
    const Change changes[] = {
        {"text", [&] { text->SetText("Board 8"); }, true},
        {"font size", [&] { text->settings.fontSize = 20.0f; }, true},
        {"rect", [&] { label->GetComponent<RectTransform>()->SetSizeDelta({120.0f, 50.0f}); }, true},
        {"alignment", [&] { text->settings.alignment = TextAnchor::MiddleCenter; }, true},
        {"text colour", [&] { text->SetColor({1.0f, 0.0f, 0.0f, 1.0f}); }, true},
        {"pivot", [&] { label->GetComponent<RectTransform>()->SetPivot({0.0f, 0.5f}); }, true},
        {"parent's size", [&] { card->GetComponent<RectTransform>()->SetSizeDelta({150.0f, 100.0f}); }, true},
        {"fill amount", [&] { icon->fillAmount = 0.75f; }, true},
        {"sprite", [&] { icon->sprite = Sprite::Create(icon->sprite->texture(), Rect(0, 0, 16, 32)); }, true},
        {"image type", [&] { icon->type = UIImage::Type::Simple; }, true},
        {"texture rect", [&] { picture->uvRect = {0.25f, 0.0f, 0.5f, 1.0f}; }, true},
        {"canvas scale", [&] { canvas->SetScaleFactor(2.0f); }, true},
        {"parent's place", [&] { card->GetComponent<RectTransform>()->SetAnchoredPosition({30.0f, 0.0f}); }, false},
        {"scroll", [&] { row->GetComponent<RectTransform>()->SetAnchoredPosition({-40.0f, 0.0f}); }, false},
        {"turn", [&] { card->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f}); }, false},
        {"scale", [&] { card->transform().SetLocalScale({1.5f, 1.5f, 1.0f}); }, false},
        {"group alpha", [&] { group->alpha = 0.5f; }, false},
        {"tint", [&] { card->GetComponent<UIImage>()->CrossFadeColor({0.0f, 1.0f, 0.0f, 1.0f}, 0.0f, true, true); }, false},
        {"global colour", [&] { Shader::SetGlobalColor("globalColor", {0.5f, 0.5f, 0.5f, 1.0f}); }, false},
        {"screen size", [&] { Screen::SetSize(640, 480); }, false},
        {"mask off", [&] { mask->SetEnabled(false); }, false},
        {"draw order", [&] { picture->transform().SetAsFirstSibling(); }, false},
        {"hidden", [&] { icon->gameObject().SetActive(false); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Taken anew for each change, as the edits before it are still in force.
        const auto before = Snapshot(CanvasDrawer::Collect());
        change.make();
        const std::vector<CanvasDrawer::Item> items = CanvasDrawer::Collect();
        // Guards the table itself: an edit that alters nothing visible would make the other checks
        // pass without testing anything.
        EXPECT_NE(Snapshot(items), before);
        // Works in both directions: a new text must build a mesh, and a turn or a tint must not.
        EXPECT_EQ(CanvasDrawer::lastWork().meshesBuilt > 0, change.builds);
        for (const auto& item : items) ExpectAsBuiltAfresh(item);
        const auto after = Snapshot(items);
        // Collecting once more without an edit must give the same picture and count no work, which
        // shows that the change was stored and is not found again every frame.
        EXPECT_EQ(Snapshot(CanvasDrawer::Collect()), after);
        EXPECT_EQ(CanvasDrawer::lastWork().meshesBuilt, 0) << "the frame after builds nothing";
        EXPECT_EQ(CanvasDrawer::lastWork().screenMeshesUpdated, 0);
    }
    // The global colour set by one of the edits would otherwise stay for later tests.
    Shader::ResetGlobals();
}

// A kept screen mesh changes in place only while the drawer alone holds it: a caller that keeps
// a frame's list keeps what that frame drew.
TEST_F(CanvasGraphics, AKeptFrameKeepsItsMeshes) {
    MakeCanvas();
    GameObject* card = MakeRect("Card", &canvas->gameObject(), {0, 0}, {200.0f, 100.0f});
    (void)CanvasDrawer::Collect();
    // Collected after a frame has already been drawn, so this list holds meshes that the drawer
    // has kept and would like to reuse.
    const std::vector<CanvasDrawer::Item> kept = CanvasDrawer::Collect();
    // The list shares its meshes with the drawer, and this copy does not; comparing the two later
    // shows whether a held mesh was written to.
    const auto keptDrawn = Snapshot(kept);
    // Moving the card asks for new screen positions and recolouring it for a new mesh of its own,
    // so both kinds of update are tried against the held list.
    card->GetComponent<RectTransform>()->SetAnchoredPosition({30.0f, 0.0f});
    card->GetComponent<UIImage>()->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    const std::vector<CanvasDrawer::Item> now = CanvasDrawer::Collect();
    EXPECT_EQ(Snapshot(kept), keptDrawn);
    // Without this, a drawer that ignored both edits would pass as well.
    EXPECT_NE(Snapshot(now), keptDrawn);
}

// Baking a glyph writes it and the gap around it into its size's atlas, white with its coverage
// as alpha, so filtering at its edges blends with white, never with black.
TEST_F(CanvasGraphics, AGlyphIsBakedWhiteWithItsCoverageAsAlpha) {
    MakeCanvas();
    auto* text = MakeRect("Label", &canvas->gameObject(), {0, 0}, {200.0f, 50.0f}, false)->AddComponent<Text>();
    text->SetText("W");
    text->settings.fontSize = 37.0f;  // a size no other test bakes
    Font& font = *text->usedFont();
    const auto& placed = text->generator().characters();
    ASSERT_EQ(placed.size(), 1u);
    // Uses the face and glyph id that layout chose, with the same pixel size as the font size set
    // above.
    const Font::Glyph glyph = font.GetGlyph(placed[0].face, placed[0].glyph, 37);
    ASSERT_TRUE(glyph.present);
    const Texture2D& atlas = *font.Atlas(37);
    // Turns texture coordinates back into pixels: 1/1024 to 11/1024 becomes 1 to 11. Rounding
    // removes float error before the cast cuts off the fraction. The atlas is square, so its width
    // serves both axes.
    const glm::ivec4 px = glm::ivec4(glm::round(glyph.uv * static_cast<float>(atlas.width())));
    int covered = 0;
    // Starts one pixel before the glyph and includes its end, which is exclusive, so the loop
    // takes in the gap on all four sides.
    for (int y = px.y - 1; y <= px.w; ++y)
        for (int x = px.x - 1; x <= px.z; ++x) {
            const Color32 c = atlas.GetPixel32(x, y);
            // Checked in the gap too: a transparent black pixel there would darken the glyph's
            // edges when filtered.
            ASSERT_EQ(glm::ivec3(c.r, c.g, c.b), glm::ivec3(255)) << x << ", " << y;
            const bool border = x < px.x || x >= px.z || y < px.y || y >= px.w;
            if (border) EXPECT_EQ(c.a, 0) << "the gap at " << x << ", " << y;
            covered += c.a > 0;
        }
    // Rules out an empty bake, which would pass the checks above; the strokes of a W fill well
    // over a quarter of its box.
    EXPECT_GT(covered, (px.z - px.x) * (px.w - px.y) / 4) << "the glyph's own pixels";
}

TEST(CanvasText, Utf8DecodesAndReplacesBadBytes) {
    // One, two and three bytes in a row. For the last, 0xE2 leaves 2, 0x82 makes it 0x82, and 0xAC
    // makes it 0x20AC.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), U"a\u00E9\u20AC");
    // A lead byte that promises one more byte at the end of the text gives a single replacement,
    // without reading past the end.
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(DecodeUtf8("\xFF" "b"), U"\uFFFDb");
}

} // namespace
} // namespace engine::testing
