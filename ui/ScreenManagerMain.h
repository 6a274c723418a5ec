#pragma once

#include "engine/resources/Serializable.h"

/// The front end's screen tree. So far it remembers which child screen was opened last; the
/// front-end screens themselves come with the interface framework.
class ScreenManagerMain : public engine::Serializable<ScreenManagerMain> {
public:
    /// The front end's child screens.
    enum class Screen { Home = 0, Me = 1, PrizeWheel = 2, Social = 3, Shop = 4, PackScreen = 5 };

    void VisitFields(engine::FieldVisitor&) {}

    static inline ScreenManagerMain* instance = nullptr;

    /// Opens a child screen and, when it is a screen manager itself, its sub-screen (below 0:
    /// its default).
    void Open(Screen screen, int subScreen);

    /// The child screen opened last, and its sub-screen; -1 while none was opened.
    [[nodiscard]] int openScreen() const { return openScreen_; }
    [[nodiscard]] int openSubScreen() const { return openSubScreen_; }

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override;

private:
    int openScreen_ = -1;
    int openSubScreen_ = -1;
};
