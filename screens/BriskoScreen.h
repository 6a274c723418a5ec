#pragma once

#include <string>

#include "ui/UITweenScreen.h"

/// The home screen's more-games page (Home 5): one button per product under
/// "Scroll View/Viewport/Content", named by its product code, opening that product's store page;
/// "Twitter" and "Facebook" open the maker's pages. "Back" and BACK return to the settings page.
class BriskoScreen : public engine::Serializable<BriskoScreen, UITweenScreen> {
public:
    static constexpr const char* PELLMO_URL = "https://www.briskogames.com/games/pellmo";
    static constexpr const char* DRAVIX_URL = "https://www.briskogames.com/games/dravix";
    static constexpr const char* GOSTUN_URL = "https://www.briskogames.com/games/gostun";
    static constexpr const char* TWITTER_URL = "https://twitter.com/briskogames";
    static constexpr const char* FACEBOOK_URL = "https://www.facebook.com/briskogames";

    void VisitFields(engine::FieldVisitor& v) { UITweenScreen::VisitFields(v); }

    /// "PM", "DX" or "GS" (exactly): the banner's analytics, then the store page; any other
    /// code does nothing.
    static void OpenGamePage(const std::string& game);
    static void OpenTwitter();
    static void OpenFaceBook();
    void OnBackPressed();

protected:
    void Awake() override;
    void Update() override;
};
