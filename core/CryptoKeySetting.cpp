/*
 * Reads two hex tables from a JSON setting and XORs them into the cipher key on request. The first
 * GetCryptoKey call after a folder change reads the files, and later calls work from the cached
 * tables. One mutex guards the folder, the tables and the flag that says a read was tried.
 */
#include "core/CryptoKeySetting.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include "engine/resources/Resources.h"

namespace {

struct KeyTables {
    CryptoKeySetting::Key maskedKey{};
    CryptoKeySetting::Key keyMask{};
};

// Held for the whole of both public methods, so a folder change cannot fall between reading the
// tables and combining them.
std::mutex tablesMutex;
std::filesystem::path contentFolder;
std::optional<KeyTables> tables;
// Set after a failed read too: a missing setting is not looked for again until SetContentFolder
// clears this.
bool tablesRead = false;

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text of nothing but blanks gives an empty string. ReadTables needs this because a line break at
// the end of the resource would become part of the folder name.
std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Takes exactly two hex digits per byte, high digit first, in either case: "3f" gives 3 * 16 + 15
// = 63. On a bad digit the table is left partly filled, so the caller must drop it.
bool ParseHexTable(const nlohmann::json& value, CryptoKeySetting::Key& table) {
    if (!value.is_string()) {
        return false;
    }
    const auto& hex = value.get_ref<const std::string&>();
    if (hex.size() != 2 * table.size()) {
        return false;
    }
    for (size_t i = 0; i < table.size(); ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char c = hex[2 * i + k];
            unsigned nibble = 0;
            if (c >= '0' && c <= '9') nibble = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') nibble = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') nibble = static_cast<unsigned>(c - 'A' + 10);
            else return false;
            byte = byte * 16 + nibble;
        }
        table[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

std::optional<KeyTables> ReadTables(const std::filesystem::path& folder) {
    // The game's folder inside the content root is named by the "ResourceRoot" text resource.
    const auto root = ReadText(folder / "ResourceRoot.txt");
    if (!root) {
        return std::nullopt;
    }
    const auto setting = ReadText(folder / Trimmed(*root) / "Settings" / "PersistKey.json");
    if (!setting) {
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which is_object() then rejects.
    const auto json = nlohmann::json::parse(*setting, nullptr, false);
    KeyTables read;
    if (!json.is_object() || !json.contains("maskedKey") || !json.contains("keyMask") ||
        !ParseHexTable(json["maskedKey"], read.maskedKey) || !ParseHexTable(json["keyMask"], read.keyMask)) {
        return std::nullopt;
    }
    return read;
}

} // namespace

void CryptoKeySetting::SetContentFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(tablesMutex);
    contentFolder = folder;
    // Wiped before the reset, since resetting an optional does not overwrite its bytes.
    if (tables) {
        OPENSSL_cleanse(&*tables, sizeof(KeyTables));
    }
    tables.reset();
    tablesRead = false;
}

std::optional<CryptoKeySetting::Key> CryptoKeySetting::GetCryptoKey() {
    std::lock_guard lock(tablesMutex);
    if (!tablesRead) {
        tables = ReadTables(contentFolder.empty() ? engine::Resources::root() : contentFolder);
        tablesRead = true;
    }
    if (!tables) {
        return std::nullopt;
    }
    Key key{};
    for (size_t i = 0; i < KEY_SIZE; ++i) {
        key[i] = static_cast<uint8_t>(tables->maskedKey[i] ^ tables->keyMask[i]);
    }
    return key;
}
