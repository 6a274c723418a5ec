#pragma once

// A world for the game-services tests: fresh folders, an engine, the real platform stand-in,
// an application component on "Global", a new profile saved into the test folder, and the
// services' static state reset before and after.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CryptoKeySetting.h"
#include "core/GameData.h"
#include "core/Global.h"
#include "core/Persist.h"
#include "platform/PlatformTestSupport.h"
#include "services/Achievements.h"
#include "services/BriskoCompass.h"
#include "services/BriskoCompassWrapper.h"
#include "services/GameCenter_GPGSConfig.h"
#include "services/GameCenter_GPGSManager.h"
#include "services/GameServices.h"

namespace services_testing {

inline void ResetServices() {
    BriskoCompass::ResetForTests();
    BriskoCompassWrapper::ResetForTests();
    BriskoCompassWrapper::onAddMissionCoins.Clear();
    GameCenter_GPGSManager::ResetForTests();
    GameCenter_GPGSConfig::Reset();
    GameServices::Shutdown();
    Global::services = GlobalServices{};
    GameData::services = ProfileServices{};
}

class ServicesTest : public platform::testing::PlatformTest {
protected:
    ServicesTest() {
        ResetServices();
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        GameData::SetSaveGamePath((dir / "files").string());
        GameData::ResetSessionStats();
        GameData::current = std::make_unique<GameData>();
        engine::GameObject::Find("Global")->AddComponent<Global>();
        Achievements::Clear();
    }
    ~ServicesTest() override {
        (void)Persist::WaitForPendingSaves();
        GameData::current.reset();
        ResetServices();
    }

    /// The JSON lines a stand-in SDK wrote on its last flushes.
    static std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
};

}  // namespace services_testing
