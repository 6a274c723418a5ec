#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class UIImage;
}

/// The install and activation report to the social network's app-activities endpoint: a new
/// install is reported once (until it went through without a network error, marked by the
/// preference "Installed"), and every launch reports an activation. Forms are posted URL-encoded
/// to "<host>/<app id>/activities"; the host is the setting "/Settings/SocialSettings" under the
/// resource root. Main thread.
class Facebook {
public:
    /// Form fields in the order they are sent.
    using Form = std::vector<std::pair<std::string, std::string>>;

    [[nodiscard]] static Facebook& instance();

    /// Asks for the advertising identifier, then sends the install report (a new install only)
    /// and the activation report.
    static void OnLaunch(const std::string& appId);
    /// Adds the tracking fields to `data`: the identifier only while tracking is enabled.
    void FillFacebookTrackingData(Form& data, const std::string& advertisingId, bool trackingEnabled) const;

    /// Registers the deep-link command "facebook", whose handler only looks for a "token"
    /// argument. Once per process (a second call throws, as for every command).
    static void RegisterDeeplinkHandlers();

    /// Downloads the picture at `url` and shows its bottom-left 50 x 50 pixels on
    /// `destinationImage`, activating its object. A failed download, a picture that does not
    /// decode or one smaller than 50 x 50 leaves the image as it was.
    static void LoadFacebookAvatar(const std::string& url, engine::UIImage* destinationImage);

    /// The endpoint host ("https://…", no trailing slash): `hostOverride` when set, else the
    /// setting; empty (nothing is sent) when both are missing.
    [[nodiscard]] static std::string Host();
    /// Replaces the setting's host (a local server in tests); empty uses the setting.
    static inline std::string hostOverride;
    /// `fields` URL-encoded as a form body.
    [[nodiscard]] static std::string Encode(const Form& fields);

private:
    static void Report(const std::string& appId, bool newInstall, const std::string& advertisingId, bool trackingEnabled);
    static void PostActivation(const std::string& address, const std::string& advertisingId, bool trackingEnabled);
};
