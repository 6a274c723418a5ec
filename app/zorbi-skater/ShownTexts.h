#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
class Text;
}

/// The texts a session put in front of the player, for the session report's "texts" section;
/// made only when a report is kept. Each `Sample` walks the loaded scenes and what survives
/// scene loads (the platform's toasts and sheets), and notes every text a player can see (an
/// active, enabled text with something to say, under a canvas, not faded out) under the screen
/// it belongs to ("Home/Front"; a text outside every screen goes under its root object's name).
/// Each new text is checked once for code points that no installed font can draw, and for
/// English where the player's language has its own text: a text of the English table (its
/// placeholders standing for anything) shown while the language's table says something else
/// for that key.
class ShownTexts {
public:
    void Sample();
    /// Writes "texts.language", "texts.screens" (each screen's texts in the order they first
    /// showed), "texts.missingGlyphs" and "texts.untranslated" (lists of {screen, text, ...}),
    /// and an empty "missingKeys" when no key was missed.
    void Report() const;

    /// An English format text split at its placeholders ("Best: {0}" gives "Best: " and "").
    struct Pattern {
        std::string key;
        std::vector<std::string> pieces;
    };
    /// The pattern of a format text; none (empty pieces) for one with fewer than two letters
    /// outside its placeholders ("{0}m", "+{0}"), which would match texts in any language.
    [[nodiscard]] static Pattern PatternOf(const std::string& key, const std::string& format);
    /// Whether `text` is `pattern` with its placeholders filled.
    [[nodiscard]] static bool Matches(const Pattern& pattern, const std::string& text);

private:
    void Visit(const engine::GameObject& go);
    void Note(const engine::Text& text);
    void LoadEnglish();

    bool englishLoaded_ = false;
    std::vector<Pattern> english_;  ///< keys whose text in the player's language is another
    std::map<std::string, std::vector<std::string>> screens_;
    std::set<std::pair<std::string, std::string>> seen_;  ///< (screen, text)
    nlohmann::json missingGlyphs_ = nlohmann::json::array();
    nlohmann::json untranslated_ = nlohmann::json::array();
};
