/*
 * Sets up the front end at creation: checks for a profile, registers the instance, binds the child
 * screens and opens the starting path. When the profile is missing it returns before
 * openTreeOnLoad is reset, so a stored path survives the detour through the splash.
 */
#include "ui/ScreenManagerMain.h"

#include "core/GameData.h"
#include "core/Splash.h"
#include "engine/render/Shader.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneManager.h"

void ScreenManagerMain::VisitFields(engine::FieldVisitor& v) {
    ScreenManager::VisitFields(v);
    engine::Field(v, "defaultOpenTree", defaultOpenTree);
}

void ScreenManagerMain::Awake() {
    // The front end never runs without a profile: start over from the splash.
    if (!GameData::IsLoaded()) {
        Splash::nextScene = 2;
        engine::SceneManager::Get().LoadScene(0);
        return;
    }
    instance = this;
    engine::Shader::SetGlobalColor("globalColor", engine::Color(1, 1, 1, 1));
    // The order must match the Screen enum, whose values are used as indices into this list.
    FindScreens({"Home", "Me", "PrizeWheel", "Social", "Shop", "PackScreen"});
    const std::vector<int> path = openTreeOnLoad.value_or(defaultOpenTree);
    if (!path.empty()) Open(path[0], path.size() >= 2 ? path[1] : -1);
    openTreeOnLoad.reset();
}

void ScreenManagerMain::OnDestroy() {
    // The check keeps an older manager from clearing the entry of a newer one.
    if (instance == this) instance = nullptr;
}
