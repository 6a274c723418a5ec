#pragma once

// A temporary resource root per test, with files written by the test. Header-only.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/TestSupport.h"
#include "engine/resources/Resources.h"

namespace engine::testing {

class ResourcesTest : public EngineTest {
protected:
    ResourcesTest() {
        root_ = std::filesystem::temp_directory_path() /
                ("zs-resources-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        previous_ = Resources::root();
        Resources::SetRoot(root_);
    }
    ~ResourcesTest() override {
        Resources::SetRoot(previous_);
        std::filesystem::remove_all(root_);
    }
    /// Writes `text` to the file at `relative` under the root.
    void Write(const std::string& relative, const std::string& text) {
        const auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

} // namespace engine::testing
