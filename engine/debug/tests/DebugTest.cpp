#include "engine/debug/Debug.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <exception>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// Counts how often it is turned into text; the facade must never do so.
struct Formatted {
    int* conversions;
    explicit operator std::string() const {
        ++*conversions;
        return "formatted";
    }
};

}  // namespace

TEST(Debug, CallsDoNothingAndFormatNothing) {
    int conversions = 0;
    const Formatted argument{&conversions};
    Debug::Log("speed ", 3.5f, argument);
    Debug::LogWarning(argument);
    Debug::LogError("failed: ", argument);
    Debug::LogException(std::runtime_error("boom"), argument);
    Debug::LogException(std::make_exception_ptr(std::runtime_error("boom")));
    Debug::Assert(false, "never fires ", argument);  // no abort
    Debug::DrawLine(glm::vec3(0.0f), glm::vec3(1.0f), argument, 2.0f);
    EXPECT_EQ(conversions, 0);
}
