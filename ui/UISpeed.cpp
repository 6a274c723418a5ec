/*
 * Polls the run skater's forward speed every frame, converts it to the chosen unit and writes the
 * number with its localised unit. Awake finds the text on the same object, and Show remembers the
 * last integer so that an unchanged reading costs no string building.
 */
#include "ui/UISpeed.h"

#include "core/GameManager.h"
#include "engine/canvas/Text.h"
#include "engine/resources/Fields.h"
#include "online/Translation.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

void UISpeed::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "unit", unit); }

void UISpeed::Awake() { text = gameObject().GetComponent<engine::Text>(); }

std::string UISpeed::GetUnit() const {
    const auto local = [](const char* key, const char* symbol) {
        // The unit as the player's language writes it; the symbol where no table has one.
        std::string text = Translation::Get(key);
        return text.empty() ? std::string(symbol) : text;
    };
    switch (unit) {
    case Unit::KmPerHour: return local("units.kmh", KPH_UNIT);
    case Unit::MilesPerHour: return local("units.mph", MPH_UNIT);
    case Unit::MetersPerSecond: return local("units.mps", MPS_UNIT);
    case Unit::BriskosPerHour: return local("units.bkh", "bk/h");
    }
    return "";
}

float UISpeed::Convert(float metersPerSecond) const {
    switch (unit) {
    case Unit::KmPerHour: return metersPerSecond * KPH;
    case Unit::MilesPerHour: return metersPerSecond * MPH;
    case Unit::MetersPerSecond: return metersPerSecond * MPS;
    // One of these units is 1.5 m, hence the factor 2/3; 3.6 turns seconds into hours. 10 m/s
    // gives 24.
    case Unit::BriskosPerHour: return metersPerSecond * 0.6666667f * 3.6f;
    }
    return metersPerSecond;
}

void UISpeed::Show(float metersPerSecond) {
    // The cast drops the fraction: 11.9 m/s is 42.84 km/h and shows as 42. Since lastValue starts
    // at -1, a first reading of 0 is still written.
    const int value = static_cast<int>(Convert(metersPerSecond));
    if (value == lastValue) return;
    lastValue = value;
    if (engine::Text* t = text.get()) t->SetText(std::to_string(value) + GetUnit());
}

void UISpeed::Update() {
    const GameManager* manager = GameManager::instance;
    const Skater* skater = manager ? manager->skater.get() : nullptr;
    const SkateController* controller = skater ? skater->movement.get() : nullptr;
    // Without a manager, skater or controller the read-out falls to 0 instead of keeping the last
    // speed.
    Show(controller ? controller->forwardSpeed() : 0.0f);
}
