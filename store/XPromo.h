#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace engine {
class Sprite;
}

/// The one cross-promotion of the moment: which of the maker's other games to promote, with
/// its texts, store page, analytics name and picture. It starts from built-in defaults (the
/// sibling game Dravix), takes over a record the message action "xPromo" delivers, and keeps that
/// record ("file") and its picture ("image") in the folder "/xpromo/" of the app's cache
/// directory, so the next start shows the same promotion without a download. Main thread.
class XPromo {
public:
    /// The settings resource: {"storePage": address, "buttonName": picture} of the default.
    static constexpr const char* SETTINGS_RESOURCE = "/Settings/XPromo";

    /// The record; made (and the stored record taken over) on first use.
    [[nodiscard]] static XPromo& instance();
    /// Forgets the record (tests, a new process).
    static void Reset();

    std::optional<std::string> xPromotionURL;
    std::optional<std::string> xPromoGame;
    std::optional<std::string> xPromoStudio;
    std::string xPromoButtonName;
    std::optional<std::string> xPromoAnalyticsStr;
    std::optional<std::string> xPromoCustomMessage;
    std::shared_ptr<engine::Sprite> xPromoSprite;
    /// Raised after the record changed and after a picture was loaded.
    engine::Event<> onUpdatedInfo;

    /// Takes a record over: its texts, then its picture ("xPromoImageURL", required). False (and
    /// no event) for a record without a picture address.
    bool Set(const nlohmann::json& record);
    /// Stores the record as the folder's "file".
    void SaveToCache(const nlohmann::json& record);
    /// Takes over the stored record, when there is one that holds a JSON object.
    void LoadFromCache();
    /// Deletes the folder's "file" and "image".
    void ClearCache();
    /// The stored picture whatever the address; else a download of `address`.
    void DownloadImage(const std::optional<std::string>& address);
    /// Decodes the picture into `xPromoSprite`; a picture that does not decode leaves it.
    void LoadImage(const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] const std::filesystem::path& GetPath() const { return folder_; }
    [[nodiscard]] static std::filesystem::path GetParentCacheDir();

    /// The message action "xPromo": `Set`, and `SaveToCache` when the record was taken.
    static void OnMessageAction(const nlohmann::json& record);

private:
    XPromo();
    /// Fetches the picture; anything but a network failure stores the body as "image".
    void DownloadImageBackground(const std::string& address);

    std::filesystem::path folder_;
    static inline std::unique_ptr<XPromo> instance_;
};
