#pragma once

#include "ui/UIScreen.h"

/// The screen shown while a replay plays back; its End button calls `GameManager::EndGame`.
class ReplayScreen : public engine::Serializable<ReplayScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor&) {}
};
