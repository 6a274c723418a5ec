/*
 * Connects the buttons of the more-games page to web pages and to the way back. Awake wires each
 * product button by its object name, and a click looks that name up in the product table for the
 * banner and address. The addresses all leave through one replaceable opener, while the button and
 * the gamepad share one way back to the settings page.
 */
#include "screens/BriskoScreen.h"

#include "engine/core/GameObject.h"
#include "online/BriskoMessages.h"
#include "screens/HomeScreen.h"
#include "screens/ScreenChildren.h"
#include "services/Analytics.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

namespace {
// Without an opener set, a click opens nothing.
void OpenAddress(const char* address) {
    if (BriskoMessages::openUrl) BriskoMessages::openUrl(address);
}

struct Product {
    const char* code;
    const char* banner;
    const char* address;
};
constexpr Product kProducts[] = {
    {"PM", "Pellmo", BriskoScreen::PELLMO_URL},
    {"DX", "Dravix", BriskoScreen::DRAVIX_URL},
    {"GS", "Gostun", BriskoScreen::GOSTUN_URL},
};
}  // namespace

void BriskoScreen::Awake() {
    engine::Transform* self = &transform();
    if (engine::Transform* content = self->Find("Scroll View/Viewport/Content"))
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            // Copied into the callback, because the click comes long after this loop variable is
            // gone.
            const std::string code = content->GetChild(i)->gameObject().name();
            (void)ScreenChildren::OnClick(content, code, [code] { OpenGamePage(code); });
        }
    (void)ScreenChildren::OnClick(self, "Twitter", [] { OpenTwitter(); });
    (void)ScreenChildren::OnClick(self, "Facebook", [] { OpenFaceBook(); });
    (void)ScreenChildren::OnClick(self, "Back", [this] { OnBackPressed(); });
}

void BriskoScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) OnBackPressed();
}

void BriskoScreen::OpenGamePage(const std::string& game) {
    for (const Product& product : kProducts)
        if (game == product.code) {
            // Reported before the page opens, and for known codes only.
            Analytics::BriskoScreenBanner(product.banner, true);
            OpenAddress(product.address);
            return;
        }
}

void BriskoScreen::OpenTwitter() { OpenAddress(TWITTER_URL); }

void BriskoScreen::OpenFaceBook() { OpenAddress(FACEBOOK_URL); }

void BriskoScreen::OnBackPressed() {
    if (ScreenManagerMain* root = ScreenManagerMain::instance)
        root->Open(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Settings));
}
