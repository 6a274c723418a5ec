#pragma once

#include <string>

#include "core/Ticks.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// The countdown to the next daily present ("Offset/Text" under "Offset"), hidden while a
/// present is due.
class UIGiftTimer : public engine::Serializable<UIGiftTimer> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> data;

    /// `timeLeft` as "H:MM.SS" (5 h 7 min 9 s reads 5:07.09).
    [[nodiscard]] static std::string GetStringTimeToUnlock(Ticks::TimeSpan timeLeft);

protected:
    void Awake() override;
    void Update() override;
};
