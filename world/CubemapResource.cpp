/*
 * Reads six numbered JPEG files, scales each to the edge of the cube map and finishes with a
 * single Apply. The immediate and the per-frame path share Prepare and LoadFace and differ in the
 * pause between faces. The cube map is held by shared pointer, so it stays alive while the routine
 * runs. The callback comes after Apply, when every face that could be read is in place.
 */
#include "world/CubemapResource.h"

#include "core/Global.h"
#include "engine/render/Cubemap.h"
#include "engine/render/ImageCodec.h"
#include "engine/resources/Resources.h"
#include "engine/routines/Wait.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace {

std::optional<engine::PixelImage> ReadFace(const std::string& path, int face) {
    // Binary mode matters: text mode may translate line-end bytes on some platforms and spoil the
    // JPEG data.
    std::ifstream in(engine::Resources::FileFor(path + std::to_string(face), ".jpg"), std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this line from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return engine::ImageCodec::Decode(bytes);
}

// Each target pixel of the edge x edge face averages the source pixels over its cell: the
// half-size level when the source is twice the edge, a plain pick when it is smaller.
void WriteFace(engine::Cubemap& cube, int face, const engine::PixelImage& image) {
    // Taken from the cube map rather than from the requested size, so an existing one of another
    // size still gets faces that fit.
    const int edge = cube.edge();
    // Column bounds are the same for each row, so they are worked out once. The ranges are half
    // open: with a width of 1024 and an edge of 512, x = 3 runs from 6 to 8 and covers columns 6
    // and 7.
    std::vector<int> x0(static_cast<size_t>(edge)), x1(static_cast<size_t>(edge));
    for (int x = 0; x < edge; ++x) {
        x0[static_cast<size_t>(x)] = x * image.width / edge;
        // At least one column wide. With a width of 256 and an edge of 512, x = 0 would run from 0
        // to 0 and the average would divide by zero; the maximum makes it 0 to 1.
        x1[static_cast<size_t>(x)] = std::max(x0[static_cast<size_t>(x)] + 1, (x + 1) * image.width / edge);
    }
    const auto* src = image.rgba.data();
    std::vector<engine::Color32> pixels(static_cast<size_t>(edge) * static_cast<size_t>(edge));
    for (int y = 0; y < edge; ++y) {
        const int y0 = y * image.height / edge, y1 = std::max(y0 + 1, (y + 1) * image.height / edge);
        engine::Color32* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(edge);
        for (int x = 0; x < edge; ++x) {
            const int sx0 = x0[static_cast<size_t>(x)], sx1 = x1[static_cast<size_t>(x)];
            // A cell of one source pixel, as with equal sizes or enlargement, needs no averaging.
            if (sx1 - sx0 == 1 && y1 - y0 == 1) {
                const auto* p = src + (static_cast<size_t>(y0) * static_cast<size_t>(image.width) +
                                       static_cast<size_t>(sx0)) *
                                          4;
                row[x] = {p[0], p[1], p[2], 255};
                continue;
            }
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const auto* p = src + (static_cast<size_t>(sy) * static_cast<size_t>(image.width) +
                                           static_cast<size_t>(sx)) *
                                              4;
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
                }
            // The division drops the fraction: 10, 11, 11 and 11 sum to 43 and give 10.
            const auto n = static_cast<unsigned>((sx1 - sx0) * (y1 - y0));
            row[x] = {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                      static_cast<std::uint8_t>(sum[2] / n), 255};
        }
    }
    cube.SetPixels32(pixels, static_cast<engine::CubemapFace>(face));
}

} // namespace

std::shared_ptr<engine::Cubemap> CubemapResource::Prepare(int size, bool shrink,
                                                          std::shared_ptr<engine::Cubemap> existing) {
    // An existing cube map keeps its own edge and format; size and shrink then have no effect.
    if (existing)
        return existing;
    const int edge = shrink ? size / 2 : size;
    return std::make_shared<engine::Cubemap>(edge, shrink ? engine::TextureFormat::RGB565
                                                          : engine::TextureFormat::RGB24);
}

void CubemapResource::LoadFace(const std::string& path, int face, engine::Cubemap& cube) {
    // A failed face is skipped without touching the others. An image with no width or height has
    // no pixel to sample.
    if (const auto image = ReadFace(path, face); image && image->width > 0 && image->height > 0)
        WriteFace(cube, face, *image);
}

void CubemapResource::LoadFromResources(const std::string& path, int size, bool shrink,
                                        std::shared_ptr<engine::Cubemap> existing, bool loadAsync,
                                        Callback done) {
    std::shared_ptr<engine::Cubemap> cube = Prepare(size, shrink, std::move(existing));
    if (loadAsync && Global::instance != nullptr) {
        Global::instance->StartRoutine(LoadRoutine(path, std::move(cube), std::move(done)));
        return;
    }
    for (int face = 0; face < 6; ++face)
        LoadFace(path, face, *cube);
    cube->Apply();
    if (done)
        done(cube);
}

// Path and cube map are taken by value because the routine outlives the call that started it; a
// reference could dangle after the first wait.
engine::Routine CubemapResource::LoadRoutine(std::string path, std::shared_ptr<engine::Cubemap> cube,
                                             Callback done) {
    for (int face = 0; face < 6; ++face) {
        LoadFace(path, face, *cube);
        // Waits after the sixth face too, so Apply does not share a frame with the reading of a
        // face.
        co_await engine::NextFrame();
    }
    cube->Apply();
    if (done)
        done(cube);
}
