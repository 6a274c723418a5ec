/*
 * Checks textures through their public calls: encoding and decoding, refusal of bad data, mip
 * levels, quantised formats, and reading back from a device. Most cases start from the `Checker`
 * pattern, whose pixels can be worked out from their coordinates. The last test also writes
 * capture files to a temporary directory and removes it at the end.
 */
#include "engine/render/Texture2D.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/render/Cubemap.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"

namespace engine {
namespace {

// Blue where x + y is even and red where it is odd, so (0, 0) is blue and (1, 0) is red.
Texture2D Checker(int w, int h) {
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, (x + y) % 2 ? Color::red() : Color::blue());
    return t;
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndRowOrder) {
    Texture2D t = Checker(5, 3);
    // A 5×3 checker looks the same when flipped either way, so this one pixel is what reveals a
    // swapped row order. Its alpha of 0.5 comes back as 128.
    t.SetPixel(0, 0, Color(0, 1, 0, 0.5f));  // bottom-left
    const auto png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
    EXPECT_EQ(back.GetPixel32(0, 0), Color32(0, 255, 0, 128));
}

TEST(TextureTest, JpegIsCloseAndOpaque) {
    Texture2D t(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t.SetPixel(x, y, y < 8 ? Color(0.8f, 0.2f, 0.1f, 1) : Color(0.1f, 0.3f, 0.9f, 1));
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(t.EncodeToJPG(90)));
    // Rows 2 and 13 lie well away from the colour change at row 8, where lossy compression would
    // blur the two halves. The expected values are 0.8 × 255 = 204 and 0.9 × 255 = 229.5, rounded
    // to 230.
    const Color32 bottom = back.GetPixel32(4, 2), top = back.GetPixel32(4, 13);
    EXPECT_NEAR(bottom.r, 204, 8);
    EXPECT_NEAR(top.b, 230, 8);
    EXPECT_EQ(bottom.a, 255);
}

TEST(TextureTest, BadDataLeavesTextureUnchanged) {
    Texture2D t = Checker(2, 2);
    std::string error;
    // Begins like a PNG signature but goes wrong at the fifth byte.
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(t.LoadImage(junk, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(t.LoadImage({}, &error));
    // A header that claims 12000 × 12000 pixels is refused before anything is allocated.
    const std::vector<std::uint8_t> huge{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0, 0, 0x2E, 0xE0, 0, 0, 0x2E, 0xE0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The width and height bytes 0x2E, 0xE0 are 46 × 256 + 224 = 12000.
    EXPECT_FALSE(t.LoadImage(huge, &error));
    EXPECT_EQ(error, "image too large");
    EXPECT_EQ(t.width(), 2);
    // Still the red of the original checker after three failed loads.
    EXPECT_EQ(t.GetPixel32(1, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(Texture2D::LoadFromFile("/nonexistent/x.png", &error), nullptr);
    EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
}

TEST(TextureTest, MipLevelsAndFormats) {
    Texture2D t = Checker(4, 4);
    const auto mip1 = t.GetPixels32(1);
    ASSERT_EQ(mip1.size(), 4u);
    EXPECT_EQ(mip1[0], Color32(128, 0, 128, 255));  // red and blue averaged
    // A 4×4 texture reaches 1×1 at level 2, and higher levels stay there.
    EXPECT_EQ(t.GetPixels32(5).size(), 1u);
    Texture2D rgb565(1, 1, TextureFormat::RGB565);
    rgb565.SetPixel(0, 0, Color(0.5f, 0.5f, 0.5f, 0.2f));
    EXPECT_EQ(rgb565.GetPixel32(0, 0), Color32(132, 130, 132, 255));  // 5, 6, 5 bits, no alpha
    Cubemap cube(2, TextureFormat::RGB24);
    std::vector<Color32> face(4, Color32(10, 20, 30, 40));
    cube.SetPixels32(face, CubemapFace::NegativeZ);
    // RGB24 has no alpha, so the 40 that was set reads back as 255.
    EXPECT_EQ(cube.GetPixels32(CubemapFace::NegativeZ)[3], Color32(10, 20, 30, 255));
    EXPECT_THROW(cube.SetPixels32(std::vector<Color32>(3), CubemapFace::PositiveX), std::invalid_argument);
}

TEST(TextureTest, NullDeviceReadBackAndCaptureFiles) {
    NullDevice device(64, 32);
    auto target = std::make_shared<RenderTexture>(8, 8, 24);
    // `ReadPixels` takes its source from this global pointer, which is set back to null below
    // before `target` goes away.
    RenderTexture::SetActive(target.get());
    Texture2D shot(8, 8, TextureFormat::RGB24);
    shot.ReadPixels({0, 0, 8, 8}, 0, 0);  // nothing drawn yet: black
    EXPECT_EQ(shot.GetPixel32(3, 3), Color32(0, 0, 0, 255));
    RenderTexture::SetActive(nullptr);

    const auto dir = std::filesystem::temp_directory_path() / "zs_render_capture";
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(dir / "shot.png", &error)) << error;
    // The upper-case extension must select JPEG as well; the first two bytes of the file are
    // checked below to prove it.
    ASSERT_TRUE(ScreenCapture::SaveImage(shot, dir / "shot.JPG", 90, &error)) << error;
    auto png = Texture2D::LoadFromFile(dir / "shot.png");
    ASSERT_TRUE(png);
    // The screenshot takes the size of the device, 64×32, not that of the 8×8 target used earlier.
    EXPECT_EQ(png->width(), 64);
    EXPECT_EQ(png->height(), 32);
    auto jpg = Texture2D::LoadFromFile(dir / "shot.JPG");
    ASSERT_TRUE(jpg);
    // JPEG bytes start with the SOI marker.
    std::ifstream in(dir / "shot.JPG", std::ios::binary);
    EXPECT_EQ(in.get(), 0xFF);
    EXPECT_EQ(in.get(), 0xD8);
    // Saving into a directory that does not exist must fail and must not create it.
    EXPECT_FALSE(ScreenCapture::SaveImage(shot, dir / "missing" / "x.png", 90, &error));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
