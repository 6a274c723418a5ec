/*
 * Builds a scene and hands out its roots as a copied list, which later changes to the scene do not
 * alter.
 */
#include "engine/scene/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool activatesObjects)
    : name_(std::move(name)), buildIndex_(buildIndex), activatesObjects_(activatesObjects) {}

// Defined here because destroying the owned roots needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

} // namespace engine
