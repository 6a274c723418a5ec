#pragma once

#include <optional>
#include <vector>

#include "ui/ScreenManager.h"

/// The front end's root screen manager, in the home scene. Its children are named after
/// `Screen`; at its creation it opens the path stored for this load, or its default path.
class ScreenManagerMain : public engine::Serializable<ScreenManagerMain, ScreenManager> {
public:
    /// The front end's child screens.
    enum class Screen { Home = 0, Me = 1, PrizeWheel = 2, Social = 3, Shop = 4, PackScreen = 5 };

    void VisitFields(engine::FieldVisitor& v);

    static inline ScreenManagerMain* instance = nullptr;
    /// The path the root opens the next time it is created, instead of `defaultOpenTree`.
    static inline std::optional<std::vector<int>> openTreeOnLoad;
    /// The path opened at creation otherwise: [child, sub-screen].
    std::vector<int> defaultOpenTree{0, 0};

    /// Opens a child screen and, when it is a screen manager itself, its sub-screen (below 0:
    /// its default).
    void Open(Screen screen, int subScreen) { Open(static_cast<int>(screen), subScreen); }
    using ScreenManager::Open;
    /// The path the root opens at its next creation; used once, then forgotten.
    static void SetOpeningTree(std::vector<int> order) { openTreeOnLoad = std::move(order); }

protected:
    void Awake() override;
    void OnDestroy() override;
};
