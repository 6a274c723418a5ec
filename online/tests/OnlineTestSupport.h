#pragma once

#include "engine/core/Engine.h"
#include "online/BriskoHttp.h"
#include "online/OnlineEnvironment.h"

#include <chrono>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

/// Reads a whole file (fixtures).
std::string ReadFile(const std::filesystem::path& path);
/// A fixture file's text from tests/fixtures/online.
std::string Fixture(const std::string& name);

/// Steps engine frames (about 1 ms of real time apart) until `done` holds or
/// `limit` of real time has passed; false on time-out.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

/// Starts `http` and pumps until its onResponse ran; the request ends up in `http`.
void Await(const BriskoHttp::Ptr& http);

/// Gives each test an engine with the "Global" object, fresh files and cache
/// folders, and the test root as the pinned root.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    engine::Engine engine_;
    std::filesystem::path dir_;
    OnlineEnvironment saved_;
};
