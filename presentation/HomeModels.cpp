#include "presentation/HomeModels.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "world/SkaterThemeInfo.h"

std::string HomeModels::ModelSetPath() {
    const SkaterThemeInfo* theme = SkaterThemeInfo::Current();
    return Global::ResourceRoot() + "/StartScreen/" + (theme != nullptr ? theme->titleScreen.modelSet : "Default");
}

void HomeModels::Start() {
    // A theme without its own models shows none; the menu works the same.
    if (const engine::GameObject* models = engine::Resources::LoadTemplate(ModelSetPath()))
        (void)engine::Instantiate(*models, &transform(), false);
}
