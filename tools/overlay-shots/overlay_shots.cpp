// Draws the platform's screens over the game (the store's purchase sheet, the ad player and a
// toast) through the real window renderer and writes one picture of each, to look at what a
// player sees. Build with the dev preset's libraries and run under a display (Xvfb will do):
//
//     cmake --build --preset dev --target zorbi-skater
//     g++ -std=c++20 -I. -isystem /usr/include/SDL2 -isystem /usr/include/stb -fsanitize=address,undefined \
//         tools/overlay-shots/overlay_shots.cpp \
//         build/dev/app/zorbi-skater/CMakeFiles/zorbi-skater.dir/__/__/generated/RegisterEngineTypes.cpp.o \
//         build/dev/platform/libplatform.a build/dev/engine/libengine.a \
//         -lSDL2 -lepoxy -lopenal -lcrypto -lfmt -lBulletDynamics -lBulletCollision -lLinearMath -lzstd \
//         -o /tmp/overlay_shots
//     xvfb-run -s "-screen 0 1280x720x24" /tmp/overlay_shots /tmp/overlay-shots

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenCapture.h"
#include "platform/AdPlayer.h"
#include "platform/Platform.h"
#include "platform/PlatformOverlay.h"
#include "platform/PurchaseSheet.h"

namespace {

void Frames(engine::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60.0);
}

bool Shot(engine::Engine& engine, const std::filesystem::path& file) {
    Frames(engine, 2);
    std::string error;
    if (engine::ScreenCapture::CaptureScreenshot(file, &error)) return true;
    std::fprintf(stderr, "overlay_shots: %s: %s\n", file.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "overlay-shots";
    std::filesystem::create_directories(out);
    engine::Application::ConfigureFolders("zorbi-skater", out / "data");
    engine::Engine engine;
    std::string noWindow;
    const auto renderer = engine::RenderDevice::Create(false, &noWindow);
    if (!noWindow.empty()) {
        std::fprintf(stderr, "overlay_shots: no window: %s\n", noWindow.c_str());
        return 1;
    }
    platform::Platform phone;
    platform::PlatformOverlay* overlay = platform::PlatformOverlay::Create();

    // Nothing here clears the screen between pictures (the game's cameras do), so the toast
    // comes first, then the sheet, whose card covers it, then the full-screen ad.
    bool ok = true;
    phone.toasts().Show("Purchase complete", 0);
    ok &= Shot(engine, out / "toast.png");

    overlay->sheet().Show({"kx.coinpack.2", "Bag of Coins", "$2.99"}, [](bool) {});
    ok &= Shot(engine, out / "purchase-sheet.png");
    overlay->sheet().Answer(false);

    phone.ads().Init("c9ab7e04");
    phone.ads().ShowRewardedVideo("EarnCoinsVideo");
    Frames(engine, 90);
    ok &= Shot(engine, out / "ad-player-rewarded.png");
    overlay->player().Close();
    return ok ? 0 : 1;
}
