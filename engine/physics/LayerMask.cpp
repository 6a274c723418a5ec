/*
 * Looks up layer names and masks in the physics settings current at the call, so a stored mask
 * does not follow later changes to the layer names.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsScene.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return PhysicsScene::Settings().NameToLayer(name); }

std::string_view LayerMask::LayerToName(int layer) { return PhysicsScene::Settings().LayerToName(layer); }

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names)
        if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

}  // namespace engine
