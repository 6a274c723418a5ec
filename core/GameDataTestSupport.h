/*
 * Gives profile tests a known starting point. SetUp points the saves at a temporary folder,
 * installs a clock that reads the now field and a day calculation with a fixed offset, then clears
 * the static profile state and creates a new profile last. A test moves time by assigning now.
 * TearDown drops the callbacks, which hold a pointer to the fixture, before the fixture goes away.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/CryptoKeySetting.h"
#include "core/GameData.h"
#include "core/Persist.h"

/// Resets the profile's static state around each test, fixes the clock and points the save
/// files at a fresh temporary folder.
class GameDataTest : public ::testing::Test {
protected:
    /// 2024-03-01 10:00 UTC.
    static constexpr int64_t T0 = 638448840000000000;

    void SetUp() override {
        CryptoKeySetting::SetContentFolder(ZS_CONTENT_DIR);
        folder = std::filesystem::temp_directory_path() /
                 ("gamedata-" + std::to_string(std::random_device{}()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        GameData::SetSaveGamePath(folder.string());
        GameData::services = ProfileServices{};
        GameData::services.utcNow = [this] { return now; };
        GameData::services.startOfLocalDayUtc = [this](int64_t utc) {
            // A fixed time zone of UTC+2 for the local calendar.
            const int64_t offset = 2 * Ticks::PER_HOUR;
            // At T0, 10:00 UTC becomes 12:00 local, is cut down to 00:00 and moved back: 22:00 UTC
            // on 29 February.
            return (utc + offset) / Ticks::PER_DAY * Ticks::PER_DAY - offset;
        };
        GameData::ResetSessionStats();
        GameData::costumePartsIAP = {};
        GameData::trucksIAP = {};
        GameData::decksIAP = {};
        GameData::graphicsIAP = {};
        GameData::specialBoardsIAP = {};
        GameData::hasCoinDoubler = GameData::hasKeyDoubler = GameData::adsRemoved = false;
        GameData::gameLoaded.clear();
        GameData::current = std::make_unique<GameData>();
    }
    // Pending saves write into the folder, so they must finish before it is removed.
    void TearDown() override {
        (void)Persist::WaitForPendingSaves();
        GameData::current.reset();
        GameData::services = ProfileServices{};
        std::filesystem::remove_all(folder);
    }

    [[nodiscard]] std::filesystem::path SaveFile(const char* extension) const {
        return folder / (std::string("savegame") + extension);
    }

    std::filesystem::path folder;
    int64_t now = T0;
};
