/*
 * Loads text and JSON settings from files below the engine's resource root. ReplayKey gets the
 * game folder from ResourceRoot, reads the JSON file in it and turns its hex field into bytes.
 * Nothing is cached, so each call reads its files again.
 */
#include "replay/ReplaySettings.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

bool ReadFile(const std::filesystem::path& file, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::filesystem::path ReplaySettings::ContentRoot()
{
    return engine::Resources::root();
}

std::string ReplaySettings::ResourceRoot()
{
    std::string root;
    if (!ReadFile(ContentRoot() / "ResourceRoot.txt", root))
        throw std::runtime_error("the \"ResourceRoot\" text resource is missing");
    // The file is read in binary mode, so a line end survives in the text and would become part of
    // every path built from the name; "Zorbi\r\n" is cut to "Zorbi".
    while (!root.empty() && (root.back() == '\n' || root.back() == '\r' || root.back() == ' '))
        root.pop_back();
    return root;
}

bool ReplaySettings::ReadTextResource(const std::string& path, std::string& text)
{
    return ReadFile(ContentRoot() / (path + ".txt"), text);
}

std::array<std::uint8_t, 32> ReplaySettings::ReplayKey()
{
    const std::string resource = ResourceRoot() + REPLAY_KEY_RESOURCE;
    const std::string failure = "the replay key setting \"" + resource + "\" is missing or malformed";
    std::string text;
    if (!ReadFile(ContentRoot() / (resource + ".json"), text))
        throw std::runtime_error(failure);
    // With exceptions turned off, bad syntax gives a discarded value, which is not an object and
    // so ends in the same error as a missing field.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("replayKey") || !json["replayKey"].is_string())
        throw std::runtime_error(failure);
    const std::string hex = json["replayKey"].get<std::string>();
    std::array<std::uint8_t, 32> key{};
    // Exactly 64 digits are required, which also keeps the index 2 * i + 1 below in range.
    if (hex.size() != key.size() * 2)
        throw std::runtime_error(failure);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw std::runtime_error(failure);
        // The first digit of a pair is the high half: "a7" becomes 10 << 4 | 7 = 167.
        key[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return key;
}
