#include "ui/UIDistance.h"

#include <string>

#include "core/GameData.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "online/Translation.h"

void UIDistance::Awake() { text = gameObject().GetComponent<engine::Text>(); }

void UIDistance::Update() {
    const int value = static_cast<int>(GameData::travelledDistance);
    if (value == lastValue) return;
    lastValue = value;
    if (engine::Text* t = text.get()) t->SetText(Metres(value));
}

std::string UIDistance::Metres(long long metres) {
    // The unit as the player's language writes it; the symbol where no table has one.
    const std::string unit = Translation::Get("units.m");
    return std::to_string(metres) + (unit.empty() ? "m" : unit);
}
