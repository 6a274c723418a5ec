#include "ui/UIDistance.h"

#include <string>

#include "core/GameData.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"

void UIDistance::Awake() { text = gameObject().GetComponent<engine::Text>(); }

void UIDistance::Update() {
    const int value = static_cast<int>(GameData::travelledDistance);
    if (value == lastValue) return;
    lastValue = value;
    if (engine::Text* t = text.get()) t->SetText(std::to_string(value) + "m");
}
