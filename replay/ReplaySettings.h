#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

/// What the replay reads from the resource root: the replay key setting and the
/// rule texts that a replay's header names by hash.
class ReplaySettings {
public:
    /// Resource path of the replay key setting under the game's resource root.
    static constexpr const char* REPLAY_KEY_RESOURCE = "/ReplaySettings";

    /// The content folder (the engine's resource root).
    [[nodiscard]] static std::filesystem::path ContentRoot();
    /// The game's folder name, from the "ResourceRoot" text resource.
    [[nodiscard]] static std::string ResourceRoot();
    /// The text of a text resource ("Zorbi/rules" is the file Zorbi/rules.txt);
    /// false when it does not exist or cannot be read.
    [[nodiscard]] static bool ReadTextResource(const std::string& path, std::string& text);
    /// The 32-byte key of the replay file's authentication code, from the
    /// "replayKey" field (64 hexadecimal digits) of the setting. Throws
    /// `std::runtime_error` naming the setting (never its value) when it is missing
    /// or malformed.
    [[nodiscard]] static std::array<std::uint8_t, 32> ReplayKey();
};
