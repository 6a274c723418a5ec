#pragma once

#include "engine/resources/Serializable.h"

/// Tints the text, distance-field image and image on its object with one of the current theme's
/// tutorial colours, when it starts.
class TutorialColorSwapper : public engine::Serializable<TutorialColorSwapper> {
public:
    /// 1-based index into the theme's `TutorialColors`.
    int colorIndex = 1;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Start() override;
};
