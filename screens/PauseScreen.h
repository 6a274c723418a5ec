#pragma once

#include "ui/UIScreen.h"

/// The pause menu: its restart calls `GameManager::Restart`, its resume `GameManager::Pause(false)`.
class PauseScreen : public engine::Serializable<PauseScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}
};
