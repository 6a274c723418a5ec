/*
 * Looks up one colour in the current theme and applies it once, at start. Without a theme or a
 * matching entry, the colours set in the scene stay.
 */
#include "presentation/TutorialColorSwapper.h"

#include "engine/canvas/Text.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "ui/SdfImage.h"
#include "world/SkaterThemeInfo.h"

void TutorialColorSwapper::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "colorIndex", colorIndex); }

void TutorialColorSwapper::Start() {
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    // With three colours, 1 to 3 are valid and read entries 0 to 2; 0 and 4 change nothing.
    if (theme == nullptr || colorIndex < 1 || static_cast<std::size_t>(colorIndex) > theme->TutorialColors.size()) return;
    const engine::Color c = theme->TutorialColors[static_cast<std::size_t>(colorIndex - 1)];
    engine::GameObject& self = gameObject();
    if (auto* text = self.GetComponent<engine::Text>()) text->SetColor(c);
    // The plain image is tinted only when there is no distance-field image; the text is tinted
    // regardless of both.
    if (auto* sdf = self.GetComponent<SdfImage>()) sdf->SetColor(c);
    else if (auto* image = self.GetComponent<engine::UIImage>()) image->SetColor(c);
}
