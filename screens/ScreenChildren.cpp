/*
 * Resolves a path below a root to an object, then to a component on it, with null standing for
 * anything missing at either stage. Object does the lookup for all the path-based helpers, so they
 * share its handling of a null root or an unknown path.
 */
#include "screens/ScreenChildren.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

engine::GameObject* ScreenChildren::Object(const engine::Transform* root, std::string_view path) {
    if (root == nullptr) return nullptr;
    engine::Transform* child = root->Find(path);
    return child != nullptr ? &child->gameObject() : nullptr;
}

engine::Text* ScreenChildren::TextAt(const engine::Transform* root, std::string_view path) {
    engine::GameObject* object = Object(root, path);
    return object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
}

engine::UIImage* ScreenChildren::ImageAt(const engine::Transform* root, std::string_view path) {
    engine::GameObject* object = Object(root, path);
    return object != nullptr ? object->GetComponent<engine::UIImage>() : nullptr;
}

// Listeners add up: calling this twice for the same button makes one click run both. That is why
// screens hook their buttons up in Awake and not each time they are shown.
bool ScreenChildren::OnClick(const engine::Transform* root, std::string_view path, std::function<void()> onClick) {
    engine::GameObject* object = Object(root, path);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) return false;
    button->onClick.AddListener(std::move(onClick));
    return true;
}

void ScreenChildren::SetText(const engine::Transform* root, std::string_view path, std::string text) {
    if (engine::Text* label = TextAt(root, path)) label->SetText(std::move(text));
}

// Takes a plain pointer, so callers can pass the content of an unset reference without a check of
// their own.
void ScreenChildren::SetActive(engine::GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void ScreenChildren::SetColor(engine::Text* text, const engine::Color& color) {
    if (text != nullptr) text->SetColor(color);
}
