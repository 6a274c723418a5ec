#pragma once

#include "engine/core/Ref.h"
#include "ui/UITweenScreen.h"

namespace engine {
class Text;
}

/// The home screen's Credits page (Home 4): the credit text, written in English in the layout,
/// with its headings and its other English lines translated once (names stay); the credits
/// music plays while it is up. "Back" and BACK
/// return to the settings page with the home music.
class CreditsScreen : public engine::Serializable<CreditsScreen, UITweenScreen> {
public:
    void VisitFields(engine::FieldVisitor& v) { UITweenScreen::VisitFields(v); }

    engine::Ref<engine::Text> targetText;

    /// Replaces each English heading, then the team line and the thanks, by its translation,
    /// in a fixed order, and writes the text back once.
    void LocalizeCredits();
    void Back();

protected:
    void Awake() override;
    void Enabled() override;
    void Update() override;
};
