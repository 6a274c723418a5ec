#pragma once

#include "engine/resources/Serializable.h"
#include "ui/UIItemValue.h"

/// The key balance (-1 until the profile is loaded).
class UIKeys : public engine::Serializable<UIKeys, UIItemValue> {
public:
    void VisitFields(engine::FieldVisitor& v) { UIItemValue::VisitFields(v); }

protected:
    int GetValue() override;
};
