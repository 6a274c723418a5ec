#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace engine {
class GameObject;
class Text;
class Transform;
class UIImage;
} // namespace engine

/// Lookups of a screen's named children, done once when a screen is created. Every function
/// takes a path relative to `root` ("Main/Tabs/Restart") and quietly does nothing, or answers
/// null, where the content lacks the child: the layouts are the interface with the code.
class ScreenChildren {
public:
    ScreenChildren() = delete;

    [[nodiscard]] static engine::GameObject* Object(const engine::Transform* root, std::string_view path);
    [[nodiscard]] static engine::Text* TextAt(const engine::Transform* root, std::string_view path);
    [[nodiscard]] static engine::UIImage* ImageAt(const engine::Transform* root, std::string_view path);
    /// Adds `onClick` to the button on the child; false when there is no such button.
    static bool OnClick(const engine::Transform* root, std::string_view path, std::function<void()> onClick);
    /// Sets the text of the child's text component.
    static void SetText(const engine::Transform* root, std::string_view path, std::string text);
    static void SetActive(engine::GameObject* object, bool active);
    static void SetColor(engine::Text* text, const engine::Color& color);
};
