/*
 * Shows the credits with their headings in the player's language and swaps the music while the
 * page is open. Awake finds the text and then translates it in place, heading by heading. Enabling
 * the page starts the credits music, and both ways back go through Back, which restores the home
 * music before it opens the settings page.
 */
#include "screens/CreditsScreen.h"

#include <string>
#include <utility>

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "online/Translation.h"
#include "presentation/AudioManager.h"
#include "screens/HomeScreen.h"
#include "screens/ScreenChildren.h"
#include "ui/Gamepad.h"
#include "ui/ScreenManagerMain.h"

namespace {
// The order matters: a later heading is replaced inside the earlier ones' translations too.
// After the headings, the credit text's other English lines (the names stay as they are).
constexpr std::pair<const char*, const char*> kHeadings[] = {
    {"Created By", "credits.createdby"},           {"Producers", "credits.producers"},
    {"Game Director", "credits.leaddesigner"},     {"Technical Director", "credits.leadprogrammer"},
    {"Brisko Games", "credits.brisko"},            {"Music", "credits.music"},
    {"The Zorbi Team", "credits.team"},            {"Thanks for playing!", "credits.thanks"},
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a translation that contains its own heading
    // is not replaced again: a to aa stops after one pass.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
}  // namespace

void CreditsScreen::Awake() {
    (void)ScreenChildren::OnClick(&transform(), "Back", [this] { Back(); });
    // Must come before LocalizeCredits, which does nothing without a target.
    targetText = ScreenChildren::TextAt(&transform(), "Text (1)/Credits");
    LocalizeCredits();
}

void CreditsScreen::LocalizeCredits() {
    engine::Text* credits = targetText.get();
    if (credits == nullptr) return;
    // Starts from the text on display, so the headings must still be in English to be found.
    std::string text = credits->text();
    for (const auto& [heading, key] : kHeadings) ReplaceAll(text, heading, Translation::Get(key));
    credits->SetText(std::move(text));
}

void CreditsScreen::Enabled() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlayCreditsMusic();
}

void CreditsScreen::Update() {
    if (Gamepad::GetButtonDown(Gamepad::Button::BACK)) Back();
}

void CreditsScreen::Back() {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlayHomeMusic();
    if (ScreenManagerMain* root = ScreenManagerMain::instance)
        root->Open(static_cast<int>(ScreenManagerMain::Screen::Home), static_cast<int>(HomeScreen::Screen::Settings));
}
