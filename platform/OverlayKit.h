#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/math/Color.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class UIImage;
}  // namespace engine

namespace platform {

/// Small builders for the platform's own screens (the store's purchase sheet, the ad player,
/// toasts), which are drawn by the game's canvas over everything the game shows. Units are the
/// overlay canvas's reference units (1280 x 720).
class OverlayKit {
public:
    OverlayKit() = delete;

    /// A rect child of `parent` anchored at `anchor` (both corners), placed at `position` with
    /// `size`; anchors (0,0)-(1,1) with size 0 fill the parent.
    static engine::GameObject* Rect(const std::string& name, engine::GameObject& parent, glm::vec2 anchorMin,
                                    glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size);
    /// A plain coloured panel filling the rect of a new child.
    static engine::UIImage* Panel(const std::string& name, engine::GameObject& parent, glm::vec2 anchorMin,
                                  glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size, engine::Color color);
    /// A centred text filling a new child's rect.
    static engine::Text* Label(const std::string& name, engine::GameObject& parent, glm::vec2 anchorMin,
                               glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size, float fontSize,
                               engine::Color color, const std::string& text);
    /// Whether the screen point (pixels from the bottom left) lies in the rect.
    [[nodiscard]] static bool Contains(engine::GameObject& object, glm::vec2 screenPoint);
    /// This frame's click (the primary mouse button released, or a touch ended) on `object`.
    [[nodiscard]] static bool Clicked(engine::GameObject& object);
    /// This frame's press of the input button `button`; false where the game defines no such axis.
    [[nodiscard]] static bool Pressed(const char* button);
};

}  // namespace platform
