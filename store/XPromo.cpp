/*
 * Holds the promotion of another game, texts, page address and picture, and keeps it across starts
 * in a cache folder. The first `instance()` call sets built-in defaults and then replays the
 * stored record through `Set`; `OnMessageAction` sends a new record down the same path and stores
 * it only if `Set` accepts it. The picture comes from the cached file when there is one, otherwise
 * from a background request. Listeners of `onUpdatedInfo` are told when the record or the picture
 * has been handled.
 */
#include "store/XPromo.h"

#include <fstream>
#include <iterator>

#include "core/Global.h"
#include "core/Persist.h"
#include "engine/application/Application.h"
#include "engine/canvas/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "online/BriskoHttp.h"
#include "store/android/Activity.h"

namespace {

using nlohmann::json;

constexpr const char* kFile = "file";
constexpr const char* kImage = "image";

/// A member as the record gives it: a text, the empty text when absent (when `absentIsEmpty`),
/// none otherwise.
std::optional<std::string> Member(const json& record, const char* key, bool absentIsEmpty) {
    // Absent and unusable differ: with `absentIsEmpty`, a record without the key gives the empty
    // text, but a key holding null or a number gives none.
    const auto it = record.find(key);
    if (it == record.end()) return absentIsEmpty ? std::optional<std::string>("") : std::nullopt;
    return it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Only a file that cannot be opened gives none; an empty file gives an empty vector.
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

XPromo& XPromo::instance() {
    if (!instance_) {
        // Stored before the cache is read, so code reached from `LoadFromCache` that looks at
        // `instance_` finds this object.
        instance_.reset(new XPromo());
        instance_->LoadFromCache();
    }
    return *instance_;
}

// Memory only: the cached files stay, and the next `instance()` call reads them again.
void XPromo::Reset() { instance_.reset(); }

std::filesystem::path XPromo::GetParentCacheDir() {
    try {
        return android::app::Activity::current().getCacheDir();
    } catch (const std::exception&) {
        return engine::Application::temporaryCachePath();  // no platform: the engine's cache
    }
}

XPromo::XPromo() : folder_(GetParentCacheDir() / "xpromo") {
    // The error-code overloads do not throw, so a folder that cannot be made does not stop
    // construction.
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    // Defaults for a start without a stored record; `LoadFromCache` runs after the constructor and
    // replaces them.
    xPromoGame = "DRAVIX";
    xPromoStudio = "Brisko Games";
    xPromoAnalyticsStr = "Dravix";
    xPromoCustomMessage = "Check out our other game\nDRAVIX!";
    try {
        const json settings =
            engine::Resources::ReadJson(engine::Resources::FileFor(Global::ResourceRoot() + SETTINGS_RESOURCE, ".json"));
        // A missing key gives the empty text, while a value of another type throws and ends in the
        // handler below, keeping what was assigned before it.
        xPromotionURL = settings.value("storePage", std::string());
        xPromoButtonName = settings.value("buttonName", std::string());
    } catch (const std::exception&) {
        // no settings: no default page or button picture
    }
}

// The texts are assigned before the picture key is looked at. A false return for a missing key
// therefore means that listeners are not called and the record is not stored, not that the fields
// kept their old values.
bool XPromo::Set(const json& record) {
    if (!record.is_object()) return false;
    xPromotionURL = Member(record, "xPromotionURL", false);
    xPromoGame = Member(record, "xPromoGame", true);
    xPromoStudio = Member(record, "xPromoStudio", true);
    xPromoAnalyticsStr = Member(record, "xPromoAnalyticsStr", true);
    xPromoCustomMessage = Member(record, "xPromoCustomMessage", false);
    // The picture is required: a record without its address ends here.
    if (!record.contains("xPromoImageURL")) return false;
    // The key may be present without a usable text; the address is then none and only a stored
    // picture can be shown.
    DownloadImage(Member(record, "xPromoImageURL", false));
    // With a stored picture `LoadImage` has already raised this once, so listeners must bear being
    // called twice for one record.
    onUpdatedInfo.Invoke();
    return true;
}

void XPromo::SaveToCache(const json& record) {
    std::error_code ignored;
    // Removed first, so that a failed write does not leave the previous record to be loaded at the
    // next start.
    std::filesystem::remove(folder_ / kFile, ignored);
    (void)Persist::WriteAllText(folder_ / kFile, record.dump(), false);
}

void XPromo::LoadFromCache() {
    const auto text = Persist::ReadAllText(folder_ / kFile, false);
    if (!text) return;
    // With exceptions switched off, text that does not parse yields a discarded value, which is no
    // object and so is skipped below.
    const json record = json::parse(*text, nullptr, false);
    if (record.is_object()) (void)Set(record);  // a stored file that is no object is left alone
}

// Deletes the files only; the texts and the sprite in memory stay as they are.
void XPromo::ClearCache() {
    std::error_code ignored;
    std::filesystem::remove(folder_ / kFile, ignored);
    std::filesystem::remove(folder_ / kImage, ignored);
}

void XPromo::DownloadImage(const std::optional<std::string>& address) {
    // A stored picture is shown without any request, before this call returns.
    if (const auto stored = ReadBytes(folder_ / kImage)) {
        LoadImage(*stored);
        return;
    }
    if (address && !address->empty()) DownloadImageBackground(*address);
}

void XPromo::DownloadImageBackground(const std::string& address) {
    BriskoHttp::Ptr request;
    try {
        request = BriskoHttp::Request("GET", address, std::map<std::string, std::string>{});
    } catch (const std::exception&) {
        return;  // an address the client refuses fetches nothing
    }
    if (!request) return;
    const std::filesystem::path image = folder_ / kImage;
    // The answer comes later, perhaps after `Reset`. The handler therefore copies the path and
    // goes through `instance_` instead of capturing `this`, and drops the answer when no instance
    // exists.
    request->onResponse = [image](BriskoHttp& http) {
        const bool networkFailure = http.webException != BriskoHttp::Success &&
                                    http.webException != BriskoHttp::ProtocolError;
        if (networkFailure || !instance_) return;
        std::vector<std::uint8_t> body;
        // Raw bytes are preferred; a body delivered as text is copied byte for byte.
        if (http.bytes) body = *http.bytes;
        else if (http.text) body.assign(http.text->begin(), http.text->end());
        std::error_code ignored;
        std::filesystem::remove(image, ignored);
        (void)Persist::WriteAllBytes(image, body, false);
        instance_->LoadImage(body);
    };
}

void XPromo::LoadImage(const std::vector<std::uint8_t>& bytes) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    // The sprite's rectangle is read from the texture after decoding, not from the 2x2 size it was
    // created with. Bytes that do not decode keep the previous sprite, yet listeners are still
    // called.
    if (texture->LoadImage(bytes)) {
        xPromoSprite = engine::Sprite::Create(
            texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
    }
    onUpdatedInfo.Invoke();
}

void XPromo::OnMessageAction(const json& record) {
    // `instance()` may first load the stored record; the new one then overrides it, and is written
    // out only after `Set` returns true.
    if (instance().Set(record)) instance().SaveToCache(record);
}
