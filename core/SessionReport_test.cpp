/*
 * Tests the session report through its public calls. One test adds values of every kind and checks
 * the resulting document; the other writes a report to a temporary folder, parses it back and then
 * tries a folder that is absent. The fixture empties the shared collector around each test, so
 * neither sees the other's values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/SessionReport.h"

namespace {

class SessionReportTest : public ::testing::Test {
protected:
    void SetUp() override { SessionReport::Enable(); }
    // The report has no call to stop collecting, so enabling it again is how the values are
    // dropped.
    void TearDown() override { SessionReport::Enable(); }
};

TEST_F(SessionReportTest, KeepsCountersListsAndValuesBySection) {
    SessionReport::Count("sounds", "Crash");
    SessionReport::Count("sounds", "Crash", 2);
    SessionReport::Max("tricks", "bestChain", 3);
    // The smaller value comes second, so a plain overwrite would fail the check for 3.
    SessionReport::Max("tricks", "bestChain", 2);
    SessionReport::Append("texts", "shown", "Go!");
    SessionReport::Append("timings", "bake_ms", 3.5);
    SessionReport::Set("", "stateHash", "abc");
    SessionReport::AppendObject("", "runs", {{"distance", 12}});
    const nlohmann::json doc = SessionReport::Document();
    EXPECT_EQ(doc["sounds"]["Crash"], 3);
    EXPECT_EQ(doc["tricks"]["bestChain"], 3);
    EXPECT_EQ(doc["texts"]["shown"], nlohmann::json::array({"Go!"}));
    EXPECT_EQ(doc["timings"]["bake_ms"][0], 3.5);
    EXPECT_EQ(doc["stateHash"], "abc");
    EXPECT_EQ(doc["runs"][0]["distance"], 12);
    // Appended values carry their frame in the timeline, in order.
    ASSERT_EQ(doc["timeline"].size(), 2u);
    // Only the two `Append` calls reach the timeline: the text is entry 0 and 3.5 is entry 1.
    EXPECT_EQ(doc["timeline"][0]["section"], "texts");
    EXPECT_EQ(doc["timeline"][1]["value"], 3.5);
    EXPECT_TRUE(doc["timeline"][0].contains("frame"));
}

TEST_F(SessionReportTest, WritesTheWholeDocumentInOneRename) {
    const auto folder = std::filesystem::temp_directory_path() / "session-report-test";
    // Removes what an interrupted run may have left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "report.json";
    SessionReport::Count("pickups", "Coin", 4);
    std::string error;
    ASSERT_TRUE(SessionReport::Write(path, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "report.json.tmp"));
    std::ifstream in(path);
    EXPECT_EQ(nlohmann::json::parse(in)["pickups"]["Coin"], 4);
    // A folder that does not exist: a clear error, nothing written.
    EXPECT_FALSE(SessionReport::Write(folder / "missing" / "report.json", &error));
    // The temporary file goes in the same absent folder, so opening it is the step that fails.
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

} // namespace
