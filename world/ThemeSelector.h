#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UIImage;
} // namespace engine

/// The front end's theme picker: a "Current" button showing the current theme's name and icon
/// that opens and closes a "List" of the other active themes.
class ThemeSelector : public engine::Serializable<ThemeSelector> {
public:
    void VisitFields(engine::FieldVisitor& v) { (void)v; }

    /// The children found when created: "List", "Current/Info/Name", "Current/Info/Icon", "Current".
    engine::Ref<engine::GameObject> list;
    engine::Ref<engine::Text> currentName;
    engine::Ref<engine::UIImage> currentIcon;
    engine::Ref<engine::Button> currentButton;

protected:
    void Awake() override;
    void Start() override;
};
