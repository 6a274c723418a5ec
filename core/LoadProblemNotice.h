#pragma once

#include <string>

/// Tells the player, once, what loading a saved file had to say (a damaged or unreadable
/// profile or missions progress): the key's text in the player's language as a long toast,
/// and on stderr for whoever reads the game's output.
class LoadProblemNotice {
public:
    /// Shows the text of the translation key `key`; an empty key shows nothing.
    static void Show(const std::string& key);
};
