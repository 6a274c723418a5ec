/*
 * Fills the type registry with the canvas components and tells the resource system which reader
 * handles each sprite and font extension. RegisterCanvasTypes does it all in one call and keeps no
 * state of its own. It has to run before anything looks up these components by name or loads these
 * files through the registered readers.
 */
#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/UIImage.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/PhysicsRaycaster.h"
#include "engine/canvas/RawImage.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

/// The canvas's components under their class names, and the sprite and font loaders.
void RegisterCanvasTypes() {
    // The string is the key a component is found by, separate from the C++ class name, so renaming
    // a class need not change it, while changing the string breaks data that uses the old one.
    TypeRegistry::RegisterComponent<RectTransform>("RectTransform");
    TypeRegistry::RegisterComponent<Canvas>("Canvas");
    TypeRegistry::RegisterComponent<CanvasScaler>("CanvasScaler");
    TypeRegistry::RegisterComponent<CanvasGroup>("CanvasGroup");
    TypeRegistry::RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
    TypeRegistry::RegisterComponent<PhysicsRaycaster>("PhysicsRaycaster");
    TypeRegistry::RegisterComponent<UIImage>("UIImage");
    TypeRegistry::RegisterComponent<RawImage>("RawImage");
    TypeRegistry::RegisterComponent<Text>("Text");
    TypeRegistry::RegisterComponent<Mask>("Mask");
    TypeRegistry::RegisterComponent<Button>("Button");
    TypeRegistry::RegisterComponent<Toggle>("Toggle");
    TypeRegistry::RegisterComponent<Slider>("Slider");
    TypeRegistry::RegisterComponent<ScrollRect>("ScrollRect");
    TypeRegistry::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    TypeRegistry::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    TypeRegistry::RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    TypeRegistry::RegisterComponent<LayoutElement>("LayoutElement");
    TypeRegistry::RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
    TypeRegistry::RegisterComponent<EventSystem>("EventSystem");
    // The three picture extensions share one reader, while a .json sprite goes through ReadJson
    // below.
    for (const char* ext : {".png", ".jpg", ".jpeg"}) Resources::RegisterLoader<Sprite>(ext, Sprite::ReadPicture);
    Resources::RegisterLoader<Sprite>(".json", Sprite::ReadJson);
    Resources::RegisterLoader<Font>(".ttf", Font::Read);
}

} // namespace engine
