#pragma once

#include "ui/UIScreen.h"

/// The results after a run. When it is shown it folds the run into the profile and saves it;
/// the player leaves it by a restart or by going home.
class GameOverScreen : public engine::Serializable<GameOverScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    /// Leaves the level: a restart (no ad suppression, fresh seed) or home.
    void Leave(bool restart);

protected:
    void Enabled() override;
};
