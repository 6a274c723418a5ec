#pragma once

#include "ui/UIScreen.h"

/// The screen active while the start-of-run cinematic plays.
class IntroScreen : public engine::Serializable<IntroScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}
};
