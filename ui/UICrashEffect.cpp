/*
 * Shows which crash effect is running and how much of it is left. Awake picks the icon by name,
 * and Update turns the shared CrashEffect::progression into the radial fill and plays the scale
 * tween at the end. activeType has to be set before the object is switched on, since both Awake
 * and OnEnable switch it off again for None.
 */
#include "ui/UICrashEffect.h"

#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ui/TweenScale.h"

void UICrashEffect::Awake() {
    if (engine::Transform* radial = transform().Find("Timer/Radial"))
        timerFill = radial->gameObject().GetComponent<engine::UIImage>();
    tween = gameObject().GetComponent<TweenScale>();
    if (activeType == CrashEffect::Type::None) {
        gameObject().SetActive(false);
        return;
    }
    // The icon is chosen once, when the object first comes on.
    if (engine::Transform* icons = transform().Find("Timer/Icons")) {
        // The enum value is the index, so typeNames must keep the enum's order and the icon
        // children must carry the same names.
        const std::string& name = CrashEffect::typeNames[static_cast<std::size_t>(activeType)];
        for (std::size_t i = 0; i < icons->childCount(); ++i) {
            engine::GameObject& icon = icons->GetChild(i)->gameObject();
            icon.SetActive(icon.name() == name);
        }
    }
}

void UICrashEffect::OnEnable() {
    if (activeType == CrashEffect::Type::None) gameObject().SetActive(false);
}

void UICrashEffect::Update() {
    if (activeType == CrashEffect::Type::None) return;
    const float progression = CrashEffect::progression;
    if (progression >= 1.0f)
        if (TweenScale* t = tween.get(); t != nullptr && !t->isPlaying()) t->Play();
    // A progression of 0.25 leaves the fill at 0.75.
    if (engine::UIImage* fill = timerFill.get()) fill->fillAmount = 1.0f - progression;
}
