#pragma once

// Helpers for the platform's own tests: fresh folders, engine and platform per test, and a
// "Global" object that records the messages posted to it. Header-only; not part of the library.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/application/Application.h"
#include "engine/core/Cloneable.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/Bridge.h"
#include "platform/Platform.h"

namespace platform::testing {

/// Records every message of the names it was told, in arrival order, as (method, text).
class MessageRecorder : public engine::Cloneable<MessageRecorder> {
public:
    explicit MessageRecorder(std::vector<std::pair<std::string, std::string>>* log) : log_(log) {
        RegisterMessage("OnActivityResult", &MessageRecorder::OnActivityResult);
        RegisterMessage("OnNewIntent", &MessageRecorder::OnNewIntent);
        RegisterMessage("onConversionDataReceived", &MessageRecorder::OnConversionData);
    }

private:
    void OnActivityResult(const std::string& text) { log_->emplace_back("OnActivityResult", text); }
    void OnNewIntent(const std::string& text) { log_->emplace_back("OnNewIntent", text); }
    void OnConversionData(const std::string& text) { log_->emplace_back("onConversionDataReceived", text); }
    std::vector<std::pair<std::string, std::string>>* log_;
};

/// Folders in a fresh temporary directory, an engine, a platform and a "Global" recorder.
class PlatformTest : public ::testing::Test {
protected:
    static std::filesystem::path FreshFolder() {
        static int serial = 0;
        auto dir = std::filesystem::temp_directory_path() /
                   ("zs-platform-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        engine::Application::ConfigureFolders("game", dir);
        return dir;
    }

    PlatformTest() : dir(FreshFolder()), platform(std::make_unique<Platform>()) {
        engine::GameObject::Create("Global")->AddComponent<MessageRecorder>(&messages);
    }
    ~PlatformTest() override {
        platform.reset();
        std::filesystem::remove_all(dir);
    }

    /// Lets the platform thread finish its work, then runs `frames` engine frames.
    void Settle(int frames = 2) {
        platform->thread().WaitIdle();
        for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60.0);
    }
    [[nodiscard]] ObjectRef Activity() const {
        return ToObject(Bridge::GetStatic(Platform::kPlayerClass, "currentActivity"));
    }

    std::filesystem::path dir;
    std::vector<std::pair<std::string, std::string>> messages;
    engine::Engine engine;
    std::unique_ptr<Platform> platform;
};

}  // namespace platform::testing
