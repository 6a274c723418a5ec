#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "skater/SkateController.h"

namespace engine {
class Text;
}

/// The crash message: when shown it writes the message of the run's last crash type, which is
/// empty for every type.
class UICrashMessage : public engine::Serializable<UICrashMessage> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    engine::Ref<engine::Text> text;

    [[nodiscard]] static std::string GetCrashMessage(SkateController::CrashType type);

protected:
    void Awake() override;
    void OnEnable() override;
};
