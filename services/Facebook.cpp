/*
 * Sends install and activation forms and loads avatar pictures through requests whose callbacks
 * carry the flow forward. A launch goes from OnLaunch through the identifier callback to Report,
 * which either posts the activation directly or posts the install first and lets its response
 * start the activation. The preference "Installed" is the state kept between launches, and it is
 * written only when the install request ended without an error.
 */
#include "services/Facebook.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/Global.h"
#include "engine/canvas/UIImage.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "online/BriskoHttp.h"
#include "online/DeepLinks.h"
#include "platform/Platform.h"
#include "services/SocialSettings.h"

namespace {

constexpr const char* kInstalled = "Installed";
constexpr const char* kFormType = "application/x-www-form-urlencoded";

}  // namespace

Facebook& Facebook::instance() {
    static Facebook facebook;
    return facebook;
}

// A missing setting without an override gives an empty host, on which Report sends nothing.
// Trailing slashes go because Report adds its own: "host//" becomes "host", then
// "host/1234/activities".
std::string Facebook::Host() {
    const auto settings = engine::Resources::Load<SocialSettings>(Global::ResourceRoot() + "/Settings/SocialSettings");
    std::string host = !hostOverride.empty() ? hostOverride : settings ? settings->appActivitiesHost : std::string();
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

// Names and values are escaped separately, so a '&' or '=' inside them cannot pass for a
// separator: the pair "a b", "x&y=z" becomes a+b=x%26y%3Dz.
std::string Facebook::Encode(const Form& fields) {
    std::string body;
    const auto escape = [&body](const std::string& text) {
        // Unsigned, so that bytes from 128 up print as two hex digits; a negative char would widen
        // to a negative int and print as eight.
        for (const unsigned char c : text) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~') {
                body += static_cast<char>(c);
            } else if (c == ' ') {
                body += '+';
            } else {
                // Room for the percent sign, two digits and the terminating null.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                body += hex;
            }
        }
    };
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        escape(name);
        body += '=';
        escape(value);
    }
    return body;
}

// Without a platform the three bundle fields are still added, with empty values. The order of the
// calls is the order in the posted body.
void Facebook::FillFacebookTrackingData(Form& data, const std::string& advertisingId, bool trackingEnabled) const {
    const std::string package = platform::Platform::Exists() ? platform::Platform::Current().options().packageName : "";
    const std::string version = platform::Platform::Exists() ? platform::Platform::Current().options().versionName : "";
    if (trackingEnabled) data.emplace_back("advertiser_id", advertisingId);
    data.emplace_back("advertiser_tracking_enabled", trackingEnabled ? "1" : "0");
    data.emplace_back("application_tracking_enabled", "1");
    data.emplace_back("bundle_id", package);
    data.emplace_back("bundle_version", version);
    data.emplace_back("bundle_short_version", version);
}

void Facebook::OnLaunch(const std::string& appId) {
    // Read before the identifier is requested and handed on by value, so the whole launch follows
    // this one decision.
    const bool newInstall = !engine::Prefs::HasKey(kInstalled);
    if (!platform::Platform::Exists()) return;
    platform::Platform::Current().RequestAdvertisingId(
        [appId, newInstall](const std::string& id, bool trackingEnabled, const std::string&) {
            Report(appId, newInstall, id, trackingEnabled);
        });
}

void Facebook::Report(const std::string& appId, bool newInstall, const std::string& advertisingId,
                      bool trackingEnabled) {
    const std::string host = Host();
    if (host.empty() || Global::instance == nullptr) return;
    const std::string address = host + "/" + appId + "/activities";
    if (!newInstall) {
        PostActivation(address, advertisingId, trackingEnabled);
        return;
    }
    Form form;
    instance().FillFacebookTrackingData(form, advertisingId, trackingEnabled);
    form.emplace_back("event", "MOBILE_APP_INSTALL");
    auto request = BriskoHttp::Request("POST", address, Encode(form), kFormType);
    // The activation is posted from the response whatever its outcome, so it comes after the
    // install report and a failed install does not hold it back.
    request->onResponse = [address, advertisingId, trackingEnabled](BriskoHttp& done) {
        // Any failure, an error status included, tries the install report again next launch.
        if (!done.errorMessage) {
            engine::Prefs::SetInt(kInstalled, 1);
            static_cast<void>(engine::Prefs::Save());
        }
        PostActivation(address, advertisingId, trackingEnabled);
    };
}

void Facebook::PostActivation(const std::string& address, const std::string& advertisingId, bool trackingEnabled) {
    Form form;
    instance().FillFacebookTrackingData(form, advertisingId, trackingEnabled);
    form.emplace_back("event", "CUSTOM_APP_EVENTS");
    // Whole seconds since the Unix epoch, which needs the wall clock; a steady clock has no fixed
    // starting date.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The nested braces build an array with one object, because each inner pair starts with a
    // string. The ordered type keeps _eventName ahead of _logTime in the dumped text.
    const nlohmann::ordered_json events =
        nlohmann::ordered_json::array({{{"_eventName", "fb_mobile_activate_app"}, {"_logTime", seconds}}});
    form.emplace_back("custom_events", events.dump());
    auto request = BriskoHttp::Request("POST", address, Encode(form), kFormType);
    request->onResponse = [](BriskoHttp&) {};
}

void Facebook::LoadFacebookAvatar(const std::string& url, engine::UIImage* destinationImage) {
    if (Global::instance == nullptr || destinationImage == nullptr) return;
    // Checked again in the callback, since the image can be destroyed while the download runs.
    engine::Ref<engine::UIImage> image(destinationImage);
    auto request = BriskoHttp::Request("GET", url, std::optional<std::vector<std::uint8_t>>{}, "");
    request->onResponse = [image](BriskoHttp& done) {
        if (done.errorMessage || !image) return;
        std::vector<std::uint8_t> bytes;
        if (done.bytes) bytes = *done.bytes;
        else if (done.text) bytes.assign(done.text->begin(), done.text->end());
        // The size given here is only a start: LoadImage takes over the picture's own size, so the
        // check below compares real dimensions. A 64 x 20 picture is refused, because the 50 x 50
        // rectangle must fit on both sides.
        auto texture = std::make_shared<engine::Texture2D>(50, 50, engine::TextureFormat::RGB24, false);
        if (!texture->LoadImage(bytes) || texture->width() < 50 || texture->height() < 50) return;
        image->sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 50, 50), {0.0f, 0.0f});
        image->gameObject().SetActive(true);
    };
}

void Facebook::RegisterDeeplinkHandlers() {
    DeepLinks::RegisterDeeplinkHandler("facebook", [](const std::string&, const std::optional<DeepLinks::Arguments>& arguments) {
        // The sign-in token would be read here; the game has no use for it.
        static_cast<void>(arguments && arguments->contains("token"));
    });
}
