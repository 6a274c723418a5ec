#pragma once

#include "ui/ScreenManager.h"

/// The home screen manager of the front end: its pages are its children named after `Screen`.
class HomeScreen : public engine::Serializable<HomeScreen, ScreenManager> {
public:
    enum class Screen { Splash = 0, Front = 1, Missions = 2, Settings = 3, Credits = 4, Brisko = 5, Present = 6 };

    void VisitFields(engine::FieldVisitor& v) { ScreenManager::VisitFields(v); }

    /// The live home screen; replaced by each load of the home scene.
    static inline HomeScreen* instance = nullptr;

    void Open(Screen screen) { ScreenManager::Open(static_cast<int>(screen), -1); }
    using ScreenManager::Open;

protected:
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
