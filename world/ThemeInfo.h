#pragma once

/// The current theme of the street.
class ThemeInfo {
public:
    /// The index of the current theme (0 to 3).
    static inline int currentIndex = 0;

    /// Makes theme `index` current.
    static void SetTheme(int index) { currentIndex = index; }
    /// Stores `index` as the preferred theme ("ThemeIndex").
    static void SetThemePreference(int index);
};
