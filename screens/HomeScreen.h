#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "ui/ScreenManager.h"

class BoardSkin;
class ClickableObject;
class Costume;

namespace engine {
class GameObject;
}

/// The home screen manager of the front end: its pages are its children named after `Screen`.
/// While a present is due its marker (`present`) shows; a tap on it opens the Present page. It
/// also dresses the front end's preview rider and board from the profile each time it shows.
class HomeScreen : public engine::Serializable<HomeScreen, ScreenManager> {
public:
    enum class Screen { Splash = 0, Front = 1, Missions = 2, Settings = 3, Credits = 4, Brisko = 5, Present = 6 };

    void VisitFields(engine::FieldVisitor& v);

    /// The live home screen; replaced by each load of the home scene.
    static inline HomeScreen* instance = nullptr;

    /// The present marker, shown exactly while a present can be opened (set in the scene).
    engine::Ref<engine::GameObject> present;
    /// The front end's preview board and rider (set in the scene).
    engine::Ref<BoardSkin> boardPreview;
    engine::Ref<Costume> costume;
    /// The tap area around the preview rider: on the main menu it opens the costumes (set in the
    /// scene; may be unset).
    engine::Ref<ClickableObject> previewTap;
    /// The preview board's position on the plate (its parent) when the home screen was created;
    /// the plate itself moves with the stage.
    glm::vec3 boardZeroPos{0.0f};

    void Open(Screen screen) { ScreenManager::Open(static_cast<int>(screen), -1); }
    using ScreenManager::Open;
    /// The preview rider in the saved costume and the current character's face and front-end
    /// animations.
    void RefreshCostume();
    /// The preview board as saved, standing on its wheels at `boardZeroPos`.
    void RefreshBoard();
    /// Shows or hides the present marker by whether a present is due.
    void RefreshPresent();
    /// The tap on the present marker: the present page's first step.
    void OpenPresent();

protected:
    void Awake() override;
    void Enabled() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
