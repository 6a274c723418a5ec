#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "ui/ScreenManager.h"

namespace engine {
class GameObject;
}

/// The customisation menu (front-end root child 1): the Costumes, Boards and Boosts tabs, a tab
/// bar ("Tabs/<tab name>", each with its "Selected" plate) and "Back" to the front screen.
/// BACK leaves too, unless the insufficient-funds dialog is up.
class MeScreen : public engine::Serializable<MeScreen, ScreenManager> {
public:
    enum class Screen { Costumes = 0, Boards = 1, Boosts = 2 };

    void VisitFields(engine::FieldVisitor& v) { ScreenManager::VisitFields(v); }

    /// One "Selected" plate per tab, by tab index (null where the content lacks one).
    std::vector<engine::Ref<engine::GameObject>> tabSelectionPlates;

    /// Opens a tab and marks its plate.
    void Open(Screen screen) { Open(static_cast<int>(screen), -1); }
    void Open(int screen, int subScreen) override;
    /// Opens the front screen, then plays the back sound.
    void Back();

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;

private:
    void MarkPlates();
};
