// The game: boots the engine, loads its first scene (the animatic on a first launch, else the
// splash) and runs frames until asked to stop.

#include <chrono>
#include <csignal>
#include <exception>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BuildList.h"
#include "Options.h"
#include "SessionObserver.h"
#include "StateHash.h"
#include "core/BootScene.h"
#include "core/Persist.h"
#include "core/PlatformConnection.h"
#include "core/SessionReport.h"
#include "core/SkaterGlobal.h"
#include "engine/application/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/input/InputAxes.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderDevice.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "online/BriskoHttp.h"
#include "online/DeepLinks.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int) { interrupted = 1; }

// A text from outside (a link) as it may be printed: anything but printable ASCII as \xNN.
std::string Printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zorbi-skater: %s\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Without a display the game runs headless whatever was asked.
    const bool headless = options.headless || !HasDisplay();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    try {
        engine::Application::ConfigureFolders("zorbi-skater", options.dataDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorbi-skater: cannot prepare the data folders: %s\n", e.what());
        return 1;
    }

    // A link the game cannot read is said so here; the game still receives it, shows the player
    // a word about it and changes nothing.
    if (!options.deepLink.empty() && !DeepLinks::Parse(options.deepLink))
        std::fprintf(stderr, "zorbi-skater: this link cannot be opened: %s\n", Printable(options.deepLink).c_str());
    // One game per data folder: a later launch (the desktop's link handler while the game runs)
    // hands its link to the running game and ends.
    platform::SingleInstance instance(engine::Application::persistentDataPath());
    if (instance.otherRunning()) {
        const bool fits = options.deepLink.size() <= DeepLinks::kMaxLinkLength &&
                          options.deepLink.find('\n') == std::string::npos;
        if (instance.HandOver(fits ? options.deepLink : std::string())) {
            std::fprintf(stderr, "zorbi-skater: the game is already running%s\n",
                         options.deepLink.empty() ? "" : fits ? "; the link was handed to it" : "; the link was not");
            return 0;
        }
        std::fprintf(stderr, "zorbi-skater: another game runs on this data folder and does not answer\n");
        return 1;
    }

    // A fixed seed fixes the street, the traffic and every random choice of the game, so two
    // sessions with one seed and one input script play the same.
    if (options.seed) SkaterGlobal::FixSessionSeed(*options.seed);
    if (!options.report.empty()) SessionReport::Enable();

    engine::Engine engine;
    // The window where there is a display; the null device (and why) when none can be opened.
    std::string noWindow;
    // Smooth edges where the driver offers multisampling (it is clamped to what it offers).
    engine::QualitySettings::antiAliasing = 4;
    const auto renderer = engine::RenderDevice::Create(headless, &noWindow);
    if (!noWindow.empty()) std::fprintf(stderr, "zorbi-skater: no window, running headless: %s\n", noWindow.c_str());
    // The phone the game talks to: its activity, intents, store and SDKs.
    platform::Platform phone({.launchData = options.deepLink});
    SessionReport::Set("build", "version", phone.options().versionName);
    SessionReport::Set("build", "preset", ZS_PRESET);
    ConnectGlobalToPlatform();
    // Silent audio and no devices headless; a window's input comes with the window. A script of
    // timed inputs replaces the devices (headless runs and their tests).
    engine::AudioSystem audio(headless ? "null" : "openal");
    if (!headless && audio.backendName() == "null")
        std::fputs("zorbi-skater: no audio device, playing without sound\n", stderr);
    std::unique_ptr<engine::InputSystem> input;
    // The session report's state hashes come every this many frames.
    constexpr int kHashEvery = 600;
    std::unique_ptr<SessionObserver> observer;
    try {
        input = std::make_unique<engine::InputSystem>(engine::InputAxes(engine::InputAxes::LoadProjectSettings()));
        if (!options.inputScript.empty())
            input->AddSource(std::make_unique<engine::InputScript>(engine::InputScript::Load(options.inputScript)));
        else if (renderer->backendName() == "gl")
            input->AddSource(std::make_unique<engine::SdlInputSource>());
        RegisterBuildList(engine.scenes());
        if (!options.report.empty() || options.stateHash)
            observer = std::make_unique<SessionObserver>(engine, options.report.empty() ? 0 : kHashEvery);
        BootScene::LoadFirstScene(engine.scenes());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorbi-skater: cannot start: %s\n", e.what());
        return 1;
    }

    constexpr double kFrame = 1.0 / 60.0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long failedFrames = 0;
    long frames = 0;
    for (long frame = 0; !interrupted && !engine.quitRequested(); ++frame, ++frames) {
        if (options.frames && frame >= *options.frames) break;
        double dt = kFrame;
        if (!headless) {
            // With a window: the real frame time, paced to the frame rate the game asks for.
            const int fps = engine::Application::targetFrameRate();
            const double period = fps > 0 ? 1.0 / fps : kFrame;
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(period)));
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        } else if (BriskoHttp::InFlight() > 0) {
            // Headless frames outrun the network: while a request is out they keep real time,
            // so a scripted tap meets an answer after as many frames as a player's would.
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(kFrame)));
            last = Clock::now();
        } else {
            last = Clock::now();
        }
        // A fault in one frame is reported and the game goes on, as players expect; the exit
        // status still tells a scripted run that something failed.
        // Links that later launches handed over arrive as the platform's new intents.
        for (const std::string& link : instance.Poll())
            if (!link.empty()) phone.DeliverNewIntent(link);
        const auto began = Clock::now();
        try {
            engine.Step(dt);
        } catch (const std::exception& e) {
            ++failedFrames;
            std::fprintf(stderr, "zorbi-skater: frame %ld: %s\n", frame, e.what());
            SessionReport::Append("session", "failedFrames", static_cast<double>(frame + 1));
        }
        if (observer) observer->FrameTime(std::chrono::duration<double>(Clock::now() - began).count());
    }
    if (observer) observer->Finish(frames);
    if (options.stateHash) std::printf("state-hash %s\n", StateHash::Compute().c_str());
    engine.SendApplicationQuit();
    // The quit flushed the analytics: what reached the event logs goes into the report.
    if (!options.report.empty()) SessionObserver::ReadEventLogs();
    // Components save as they are torn down (missions at disable); tearing the scenes down
    // here puts those saves before the last wait instead of racing the library clean-up at exit.
    engine.UnloadAllScenes();
    // Stored preferences (theme, sound switches, head start) outlive the process.
    if (!engine::Prefs::Save()) std::fprintf(stderr, "zorbi-skater: the preferences could not be saved\n");
    // The profile saved last (at game over, at quit) is on disk before the process ends.
    const bool saved = Persist::WaitForPendingSaves();
    if (!options.report.empty()) {
        SessionReport::Set("session", "profileSaved", saved);
        std::string error;
        if (!SessionReport::Write(options.report, &error)) {
            std::fprintf(stderr, "zorbi-skater: the report could not be written: %s\n", error.c_str());
            return 1;
        }
    }
    if (!saved) {
        std::fprintf(stderr, "zorbi-skater: the profile could not be saved\n");
        return 1;
    }
    return failedFrames == 0 ? 0 : 1;
}
