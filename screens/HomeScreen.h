#pragma once

#include "engine/core/Ref.h"
#include "ui/ScreenManager.h"

namespace engine {
class GameObject;
}

/// The home screen manager of the front end: its pages are its children named after `Screen`.
/// While a present is due its marker (`present`) shows; a tap on it opens the Present page.
class HomeScreen : public engine::Serializable<HomeScreen, ScreenManager> {
public:
    enum class Screen { Splash = 0, Front = 1, Missions = 2, Settings = 3, Credits = 4, Brisko = 5, Present = 6 };

    void VisitFields(engine::FieldVisitor& v);

    /// The live home screen; replaced by each load of the home scene.
    static inline HomeScreen* instance = nullptr;

    /// The present marker, shown exactly while a present can be opened (set in the scene).
    engine::Ref<engine::GameObject> present;

    void Open(Screen screen) { ScreenManager::Open(static_cast<int>(screen), -1); }
    using ScreenManager::Open;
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
