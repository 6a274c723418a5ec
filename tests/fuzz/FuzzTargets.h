#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

/// One target of the replay program: its name and its renamed entry point.
struct FuzzTarget {
    std::string_view name;
    int (*run)(const uint8_t* data, size_t size);
};

/// Declares the renamed entry point of a target.
#define ZS_FUZZ_TARGET(name) extern "C" int FuzzTarget_##name(const uint8_t* data, size_t size);

/// Every target, in the order CMakeLists.txt adds them (generated).
extern const std::vector<FuzzTarget> fuzzTargets;
