/*
 * Builds the pieces of overlay screens and polls input for them. Panel and Label both create their
 * child through Rect, then add the component to draw. Clicked and Pressed look at the current
 * frame only, so a screen has to ask every frame or it misses the event.
 */
#include "platform/OverlayKit.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace platform {

engine::GameObject* OverlayKit::Rect(const std::string& name, engine::GameObject& parent, glm::vec2 anchorMin,
                                     glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent.transform());
    // Added here so that Contains finds a rect on whatever is built on top; without one it answers
    // false.
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return go;
}

engine::UIImage* OverlayKit::Panel(const std::string& name, engine::GameObject& parent, glm::vec2 anchorMin,
                                   glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size, engine::Color color) {
    auto* image = Rect(name, parent, anchorMin, anchorMax, position, size)->AddComponent<engine::UIImage>();
    image->SetColor(color);
    return image;
}

engine::Text* OverlayKit::Label(const std::string& name, engine::GameObject& parent, glm::vec2 anchorMin,
                                glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size, float fontSize,
                                engine::Color color, const std::string& text) {
    auto* label = Rect(name, parent, anchorMin, anchorMax, position, size)->AddComponent<engine::Text>();
    label->settings.fontSize = fontSize;
    label->settings.alignment = engine::TextAnchor::MiddleCenter;
    label->SetColor(color);
    // Keeps the text from taking pointer hits meant for the panel or button beneath it.
    label->raycastTarget = false;
    label->SetText(text);
    return label;
}

bool OverlayKit::Contains(engine::GameObject& object, glm::vec2 screenPoint) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    // Inactive objects, or those under an inactive parent, never contain a point, so a hidden
    // button cannot be clicked.
    return rect != nullptr && object.activeInHierarchy() &&
           engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, nullptr);
}

bool OverlayKit::Clicked(engine::GameObject& object) {
    // Only the place of release counts; the press may have begun elsewhere. A release outside the
    // object still lets the touches be checked.
    if (engine::Input::GetMouseButtonUp(0) && Contains(object, engine::Input::mousePosition())) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.phase == engine::TouchPhase::Ended && Contains(object, touch.position)) return true;
    }
    return false;
}

bool OverlayKit::Pressed(const char* button) {
    // HasAxis is asked first so that GetButtonDown is never called with a name the game has not
    // defined.
    return engine::Input::HasAxis(button) && engine::Input::GetButtonDown(button);
}

}  // namespace platform
