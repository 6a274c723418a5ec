// Writes the six sky faces of every theme (content/Zorbi/SkyBox/<theme>/0.jpg .. 5.jpg): a
// vertical gradient from the horizon to the zenith on the four side faces, the zenith colour on
// +Y and the ground colour on -Y. The output is committed; build and run from the repository:
//
//     g++ -std=c++20 -O2 -I/usr/include/stb tools/sky-faces/make_sky_faces.cpp -o /tmp/make_sky_faces
//     /tmp/make_sky_faces content/Zorbi/SkyBox
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEdge = 256;

struct Rgb {
    float r, g, b;
};

struct Sky {
    const char* theme;
    Rgb zenith, horizon, ground;
};

constexpr Sky kSkies[] = {
    {"SanFrancisco", {0.35f, 0.55f, 0.85f}, {0.85f, 0.88f, 0.90f}, {0.28f, 0.30f, 0.28f}},
    {"LA", {0.20f, 0.45f, 0.90f}, {0.98f, 0.80f, 0.55f}, {0.55f, 0.45f, 0.35f}},
    {"Zombies", {0.08f, 0.10f, 0.12f}, {0.45f, 0.55f, 0.30f}, {0.12f, 0.12f, 0.10f}},
    {"NewYork", {0.45f, 0.50f, 0.60f}, {0.85f, 0.85f, 0.88f}, {0.30f, 0.30f, 0.32f}},
};

unsigned char Byte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Write(const std::filesystem::path& file, const std::vector<Rgb>& rows) {
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(kEdge * kEdge * 3));
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            const Rgb& c = rows[static_cast<size_t>(y)];
            pixels.insert(pixels.end(), {Byte(c.r), Byte(c.g), Byte(c.b)});
        }
    if (!stbi_write_jpg(file.string().c_str(), kEdge, kEdge, 3, pixels.data(), 90))
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sky_faces <SkyBox folder>\n");
        return 2;
    }
    for (const Sky& sky : kSkies) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / sky.theme;
        std::filesystem::create_directories(folder);
        std::vector<Rgb> side(kEdge), top(kEdge, sky.zenith), bottom(kEdge, sky.ground);
        for (int y = 0; y < kEdge; ++y) {
            // Top row first: the upper half fades from the zenith to the horizon, the lower half is
            // the ground seen under the horizon.
            const float t = static_cast<float>(y) / (kEdge - 1);
            if (t < 0.5f) {
                const float k = t * 2.0f;
                side[static_cast<size_t>(y)] = {sky.zenith.r + (sky.horizon.r - sky.zenith.r) * k,
                                                sky.zenith.g + (sky.horizon.g - sky.zenith.g) * k,
                                                sky.zenith.b + (sky.horizon.b - sky.zenith.b) * k};
            } else {
                side[static_cast<size_t>(y)] = sky.ground;
            }
        }
        // The engine's face order: +X, -X, +Y, -Y, +Z, -Z.
        const std::vector<Rgb>* faces[6] = {&side, &side, &top, &bottom, &side, &side};
        for (int i = 0; i < 6; ++i) Write(folder / (std::to_string(i) + ".jpg"), *faces[i]);
    }
    return 0;
}
