#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

/// What every fuzz target shares: the input as bytes, text or a stream, the game's real content
/// (resources and cipher key) set up once, and the check that ends the run when a round trip
/// goes wrong, so the fuzzer keeps the input as a finding.
class FuzzHarness {
public:
    /// Points the engine's resources and the cipher key at the project's content, once.
    static void UseRealContent();

    [[nodiscard]] static std::span<const uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, size}; }
    [[nodiscard]] static std::string Text(const uint8_t* data, size_t size) {
        return {reinterpret_cast<const char*>(data), size};
    }
    [[nodiscard]] static std::istringstream Stream(const uint8_t* data, size_t size) {
        return std::istringstream(Text(data, size), std::ios::binary);
    }

    /// Aborts with `what` when `holds` is false: a property every input must keep.
    static void Check(bool holds, std::string_view what);
};

/// Each target defines this, renamed FuzzTarget_<name> in the program that holds every target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
