/*
 * Walks the object trees of the loaded scenes and of the scene that outlives loads, and collects
 * the texts a player can see, grouped by screen. The first Sample builds patterns from the English
 * table; after that each (screen, text) pair goes once through Note, which checks its glyphs and
 * compares it with those patterns. Everything gathered stays in the object until Report copies it
 * into the session report, so Report belongs after the last Sample.
 */
#include "ShownTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "core/SessionReport.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "online/Translation.h"
#include "ui/ScreenManager.h"

namespace {

std::string ScreenOf(const engine::Text& text) {
    if (const UIScreen* screen = text.gameObject().GetComponentInParent<UIScreen>()) return ScreenManager::PathOf(*screen);
    const engine::Transform* top = &text.transform();
    while (top->parent() != nullptr) top = top->parent();
    return top->gameObject().name();
}

// A text that fails here is not recorded as seen, so one that is still fading in is picked up by a
// later Sample once its alpha rises above zero.
bool Visible(const engine::Text& text) {
    return text.enabled() && !text.text().empty() && text.color().a > 0.0f && text.canvas() != nullptr &&
           engine::CanvasGroup::AlphaOf(text.gameObject()) > 0.0f;
}

} // namespace

// Cuts the format at each brace group that starts with a digit, so "{0}" and "{1:N0}" both split
// while "{}" or an unclosed brace stays literal text. N placeholders give N + 1 pieces, some
// possibly empty: "x{0} Combo" becomes "x" and " Combo".
ShownTexts::Pattern ShownTexts::PatternOf(const std::string& key, const std::string& format) {
    Pattern pattern{key, {std::string()}};
    std::size_t letters = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::size_t close = format[i] == '{' ? format.find('}', i) : std::string::npos;
        if (close != std::string::npos && close > i + 1 && std::isdigit(static_cast<unsigned char>(format[i + 1]))) {
            pattern.pieces.emplace_back();
            i = close;
            continue;
        }
        // The cast matters: std::isalpha is undefined for negative char values, which UTF-8 bytes
        // can be.
        if (std::isalpha(static_cast<unsigned char>(format[i]))) ++letters;
        pattern.pieces.back() += format[i];
    }
    if (letters < 2) pattern.pieces.clear();
    return pattern;
}

// The first and last pieces are anchored to the ends of the text and the middle ones are searched
// for from left to right between them, each at its earliest place.
bool ShownTexts::Matches(const Pattern& pattern, const std::string& text) {
    const auto& pieces = pattern.pieces;
    if (pieces.empty()) return false;
    if (pieces.size() == 1) return text == pieces[0];
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    // The length test keeps the two ends from sharing characters and keeps the subtraction below
    // from wrapping around.
    if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last)) return false;
    std::size_t at = first.size();
    const std::size_t end = text.size() - last.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = text.find(pieces[i], at);
        // A middle piece may not run into the last one. For "{0} coins till the {1} prize" and "50
        // coins till the prize", the middle piece ends at 18 but the last starts at 17, so there
        // is no match.
        if (at == std::string::npos || at + pieces[i].size() > end) return false;
        at += pieces[i].size();
    }
    return true;
}

void ShownTexts::LoadEnglish() {
    // Set before the early return, so an English session does not come back here on every Sample.
    // The patterns are built once, for the language in use at that moment.
    englishLoaded_ = true;
    if (Translation::Language() == "en") return;
    const auto english = Translation::ResourceTable("en");
    const auto own = Translation::ResourceTable(Translation::Language());
    std::set<std::string> ownTexts;
    for (const auto& [key, text] : own) ownTexts.insert(text);
    for (const auto& [key, text] : english) {
        // A text the language also uses (a name, a word two languages share) is not English here.
        const auto mine = own.find(key);
        // A key the player's language has no entry for is skipped as well: only a text with a
        // different translation of its own can count as untranslated.
        if (mine == own.end() || mine->second == text || ownTexts.contains(text)) continue;
        if (Pattern pattern = PatternOf(key, text); !pattern.pieces.empty()) english_.push_back(std::move(pattern));
    }
}

void ShownTexts::Sample() {
    if (!englishLoaded_) LoadEnglish();
    engine::SceneManager& scenes = engine::SceneManager::Get();
    for (std::size_t i = 0; i < scenes.sceneCount(); ++i)
        for (const engine::GameObject* root : scenes.GetSceneAt(i).GetRootGameObjects()) Visit(*root);
    // What survives scene loads: the platform's overlay (toasts, the store's sheet, ads).
    for (const engine::GameObject* root : scenes.dontDestroyOnLoadScene().GetRootGameObjects()) Visit(*root);
}

void ShownTexts::Visit(const engine::GameObject& go) {
    // Stops the whole branch, since nothing below an inactive object is active in the hierarchy.
    if (!go.activeInHierarchy()) return;
    if (const auto* text = go.GetComponent<engine::Text>(); text != nullptr && Visible(*text)) Note(*text);
    const engine::Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i)->gameObject());
}

void ShownTexts::Note(const engine::Text& text) {
    const std::string screen = ScreenOf(text);
    // The glyph and English checks below are costly, so they run only the first time a text
    // appears on a screen. The same text on another screen is checked again.
    if (!seen_.emplace(screen, text.text()).second) return;
    screens_[screen].push_back(text.text());
    const auto font = text.usedFont();
    // With no font at all, every code point of the text counts as missing.
    const std::u32string missing = font ? font->Uncovered(engine::DecodeUtf8(text.text())) : engine::DecodeUtf8(text.text());
    if (!missing.empty()) {
        nlohmann::json codepoints = nlohmann::json::array();
        for (const char32_t c : missing) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
            codepoints.push_back(name);
        }
        missingGlyphs_.push_back({{"screen", screen}, {"text", text.text()}, {"codepoints", codepoints}});
    }
    // The whole text, and each line of one made of several (the credits).
    std::vector<std::string> parts{text.text()};
    if (text.text().find('\n') != std::string::npos) {
        std::istringstream lines(text.text());
        for (std::string line; std::getline(lines, line);) parts.push_back(line);
    }
    for (const std::string& part : parts) {
        // Takes the first pattern that fits, so a part is listed once even when several keys share
        // the same English text.
        const auto english =
            std::find_if(english_.begin(), english_.end(), [&](const Pattern& p) { return Matches(p, part); });
        if (english != english_.end())
            untranslated_.push_back({{"screen", screen}, {"text", part}, {"key", english->key}});
    }
}

void ShownTexts::Report() const {
    SessionReport::Set("texts", "language", Translation::Language());
    SessionReport::Set("texts", "screens", screens_);
    SessionReport::Set("texts", "missingGlyphs", missingGlyphs_);
    SessionReport::Set("texts", "untranslated", untranslated_);
    if (!SessionReport::Document().contains("missingKeys")) SessionReport::Set("", "missingKeys", nlohmann::json::object());
}
