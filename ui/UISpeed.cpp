#include "ui/UISpeed.h"

#include "core/GameManager.h"
#include "engine/canvas/Text.h"
#include "engine/resources/Fields.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

void UISpeed::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "unit", unit); }

void UISpeed::Awake() { text = gameObject().GetComponent<engine::Text>(); }

std::string UISpeed::GetUnit() const {
    switch (unit) {
    case Unit::KmPerHour: return KPH_UNIT;
    case Unit::MilesPerHour: return MPH_UNIT;
    case Unit::MetersPerSecond: return MPS_UNIT;
    case Unit::BriskosPerHour: return "bk/h";
    }
    return "";
}

float UISpeed::Convert(float metersPerSecond) const {
    switch (unit) {
    case Unit::KmPerHour: return metersPerSecond * KPH;
    case Unit::MilesPerHour: return metersPerSecond * MPH;
    case Unit::MetersPerSecond: return metersPerSecond * MPS;
    case Unit::BriskosPerHour: return metersPerSecond * 0.6666667f * 3.6f;
    }
    return metersPerSecond;
}

void UISpeed::Show(float metersPerSecond) {
    const int value = static_cast<int>(Convert(metersPerSecond));
    if (value == lastValue) return;
    lastValue = value;
    if (engine::Text* t = text.get()) t->SetText(std::to_string(value) + GetUnit());
}

void UISpeed::Update() {
    const GameManager* manager = GameManager::instance;
    const Skater* skater = manager ? manager->skater.get() : nullptr;
    const SkateController* controller = skater ? skater->movement.get() : nullptr;
    Show(controller ? controller->forwardSpeed() : 0.0f);
}
