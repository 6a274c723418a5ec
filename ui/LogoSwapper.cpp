/*
 * Pushes the theme's title logo into the renderers on the same object, once, so a theme chosen
 * later does not reach an object that has already started.
 */
#include "ui/LogoSwapper.h"

#include "engine/canvas/Sprite.h"
#include "engine/canvas/UIImage.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "world/SkaterThemeInfo.h"

void LogoSwapper::Start() {
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    // A missing theme and a theme without a logo both end as null here, so one check covers them.
    const std::shared_ptr<engine::Sprite> logo = theme ? theme->titleScreen.logo : nullptr;
    if (!logo) return;
    if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>())
        if (std::shared_ptr<engine::Material> material = renderer->material()) material->SetMainTexture(logo->texture());
    if (auto* image = gameObject().GetComponent<engine::UIImage>()) image->sprite = logo;
}
