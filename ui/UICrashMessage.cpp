/*
 * Writes the message for the stored crash type on enable; GetCrashMessage returns an empty string
 * whatever the type, so the label is blanked.
 */
#include "ui/UICrashMessage.h"

#include "core/GameData.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"

std::string UICrashMessage::GetCrashMessage(SkateController::CrashType) { return {}; }

void UICrashMessage::Awake() { text = gameObject().GetComponent<engine::Text>(); }

void UICrashMessage::OnEnable() {
    const auto type = static_cast<SkateController::CrashType>(GameData::crashType());
    if (engine::Text* t = text.get()) t->SetText(GetCrashMessage(type));
}
