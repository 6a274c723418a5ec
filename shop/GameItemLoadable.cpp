/*
 * Turns an entry's file name into a live object by loading its template from a folder under the
 * resource root and instantiating it.
 */
#include "shop/GameItemLoadable.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"

engine::GameObject* GameItemLoadable::LoadObject(const std::string& folderName) const {
    const engine::GameObject* tpl =
        engine::Resources::LoadTemplate(Global::ResourceRoot() + "/" + folderName + "/" + fileName);
    if (!tpl) return nullptr;
    return engine::Instantiate(*tpl);
}
