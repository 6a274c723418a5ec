/*
 * Polls the time to the next present each frame and writes it as a countdown. Only the "Offset"
 * child is switched off, so this object keeps updating and can show the countdown again.
 */
#include "ui/UIGiftTimer.h"

#include <chrono>

#include <fmt/format.h>

#include "core/GameData.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

std::string UIGiftTimer::GetStringTimeToUnlock(Ticks::TimeSpan timeLeft) {
    // Fractions of a second are cut off. 18429 seconds split into 18429 / 3600 = 5 hours, 307 % 60
    // = 7 minutes and 9 seconds.
    const auto total = std::chrono::duration_cast<std::chrono::seconds>(timeLeft).count();
    const auto hours = total / 3600;
    const auto minutes = total / 60 % 60;
    const auto seconds = total % 60;
    return fmt::format("{}:{:02}.{:02}", hours, minutes, seconds);
}

void UIGiftTimer::Awake() {
    if (engine::Transform* offset = transform().Find("Offset")) data = &offset->gameObject();
    if (engine::Transform* label = transform().Find("Offset/Text")) text = label->gameObject().GetComponent<engine::Text>();
}

void UIGiftTimer::Update() {
    const Ticks::TimeSpan left = GameData::TimeToNextPresent();
    const bool due = left <= Ticks::TimeSpan::zero();
    if (data) data->SetActive(!due);
    if (!due)
        if (engine::Text* t = text.get()) t->SetText(GetStringTimeToUnlock(left));
}
