/*
 * Checks that preferences round-trip through the file, keep kinds of value apart and recover from
 * a damaged file, each test starting from an emptied folder.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/application/Application.h"

namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
protected:
    // Values in memory outlive a test, so Reload must replace them, after the folder is cleared
    // and configured.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zs-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        engine::Application::ConfigureFolders("game", dir_);
        engine::Prefs::Reload();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    engine::Prefs::SetInt("QualitySetting", 3);
    engine::Prefs::SetFloat("volume", 0.25f);
    engine::Prefs::SetString("HeadStartPowerup", "magnet");
    ASSERT_TRUE(engine::Prefs::Save());
    // Clears memory without saving, so the values read below can come only from the file.
    engine::Prefs::DeleteAll();
    engine::Prefs::Reload();
    // The default 4 differs from the stored 3, so a lost value would show.
    EXPECT_EQ(engine::Prefs::GetInt("QualitySetting", 4), 3);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(engine::Prefs::GetString("HeadStartPowerup"), "magnet");
}

TEST_F(PrefsTest, EachTypeReadsOnlyItsOwnKindOfValue) {
    engine::Prefs::SetInt("i", 7);
    engine::Prefs::SetString("s", "x");
    // The default -1 differs from the stored 7, so a silent conversion would show.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(engine::Prefs::GetInt("s", -1), -1);
    EXPECT_EQ(engine::Prefs::GetString("missing", "default"), "default");
    EXPECT_TRUE(engine::Prefs::HasKey("i"));
    engine::Prefs::DeleteKey("i");
    EXPECT_FALSE(engine::Prefs::HasKey("i"));
}

TEST_F(PrefsTest, ATruncatedFileLoadsAsEmpty) {
    engine::Prefs::SetInt("RecordReplay", 1);
    ASSERT_TRUE(engine::Prefs::Save());
    const auto size = fs::file_size(engine::Prefs::FilePath());
    // The 23 bytes are cut to 11, ending inside the key, so parsing fails.
    fs::resize_file(engine::Prefs::FilePath(), size / 2);
    engine::Prefs::Reload();
    EXPECT_FALSE(engine::Prefs::HasKey("RecordReplay"));
    // A damaged file must not stop later saves from working.
    engine::Prefs::SetInt("RecordReplay", 2);
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetInt("RecordReplay"), 2);
}

} // namespace
