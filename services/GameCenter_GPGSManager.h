#pragma once

#include "engine/resources/Serializable.h"

/// The platform game-services component (sign-in, achievements, leaderboard).
class GameCenter_GPGSManager : public engine::Serializable<GameCenter_GPGSManager> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline GameCenter_GPGSManager* instance = nullptr;

    /// Once, adds the component to the "Global" object.
    static void Create();

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
