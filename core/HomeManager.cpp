/*
 * Dresses the title screen in the current theme when the scene starts: it recolours the ground
 * gradient, puts the skyline material on two plates, and adds copies of the theme's clouds and
 * background. All of it hangs below one camera object and is found by path, and a part that is
 * missing is skipped without stopping the rest.
 */
#include "core/HomeManager.h"

#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "world/MeshGradient.h"
#include "world/SkaterThemeInfo.h"

namespace {

// The copy takes the position and rotation of `at`; a theme without this template adds nothing.
void Dress(engine::Transform* at, const engine::GameObject* templ) {
    if (at == nullptr || templ == nullptr) return;
    (void)engine::Instantiate(*templ, at->position(), at->rotation(), at);
}

void SetMaterial(const engine::Transform* at, const std::shared_ptr<engine::Material>& material) {
    if (at == nullptr || !material) return;
    if (auto* renderer = at->gameObject().GetComponent<engine::Renderer>()) renderer->SetSharedMaterial(material);
}

} // namespace

void HomeManager::Awake() { GameManager::bSkipToGame = false; }

void HomeManager::Start() {
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    engine::GameObject* cameraObject = engine::GameObject::Find(CAMERA_OBJECT);
    // Without a theme or the camera, the scene keeps the look it was built with.
    if (theme == nullptr || cameraObject == nullptr) return;
    const SkaterThemeInfo::TitleThemeInfo& look = theme->titleScreen;
    const engine::Transform& camera = cameraObject->transform();
    if (engine::Transform* ground = camera.Find("Plates/Skyline/Ground"))
        if (auto* gradient = ground->gameObject().GetComponent<MeshGradient>()) {
            gradient->topColor = look.groundGradientTop;
            gradient->bottomColor = look.groundGradientBottom;
        }
    SetMaterial(camera.Find("Plates/Skyline"), look.skyline);
    SetMaterial(camera.Find("Plates/Skyline/Image"), look.skyline);
    Dress(camera.Find("Plates/Clouds"), look.cloudEffect.get());
    Dress(camera.Find("Background"), look.background.get());
}
