/*
 * Keeps process-wide tables that map a registered name to its type entry, and a C++ type back to
 * its name. Lookup by type goes through the name, so both routes end at the same entry. Unknown
 * names and types give null.
 */
#include "engine/resources/TypeRegistry.h"

#include <map>
#include <typeinfo>
#include <unordered_map>

namespace engine {
namespace {

struct Tables {
    std::map<std::string, TypeRegistry::ComponentType, std::less<>> components;
    std::unordered_map<std::type_index, std::string> componentNames;
    std::map<std::string, TypeRegistry::AssetType, std::less<>> assets;
    std::unordered_map<std::type_index, std::string> assetNames;
};

// Built on first use, so registration works even from another file's static initialiser.
Tables& Registry() {
    static Tables tables;
    return tables;
}

} // namespace

void TypeRegistry::Add(ComponentType type, std::type_index id) {
    Tables& t = Registry();
    // Checked before either table changes, so a repeated name can't leave a second type pointing
    // at the first type's entry.
    if (t.components.contains(type.name)) return;
    t.componentNames.emplace(id, type.name);
    t.components.emplace(type.name, std::move(type));
}

void TypeRegistry::Add(AssetType type) {
    Tables& t = Registry();
    if (t.assets.contains(type.name)) return;
    t.assetNames.emplace(type.type, type.name);
    t.assets.emplace(type.name, std::move(type));
}

const TypeRegistry::ComponentType* TypeRegistry::FindComponent(std::string_view name) {
    auto& components = Registry().components;
    auto it = components.find(name);
    return it == components.end() ? nullptr : &it->second;
}

const TypeRegistry::ComponentType* TypeRegistry::FindComponent(const Component& component) {
    auto& names = Registry().componentNames;
    // `typeid` on a reference gives the dynamic type, so an unregistered subclass isn't found
    // through its base.
    auto it = names.find(typeid(component));
    return it == names.end() ? nullptr : FindComponent(it->second);
}

const TypeRegistry::AssetType* TypeRegistry::FindAsset(std::string_view name) {
    auto& assets = Registry().assets;
    auto it = assets.find(name);
    return it == assets.end() ? nullptr : &it->second;
}

const TypeRegistry::AssetType* TypeRegistry::FindAsset(std::type_index type) {
    auto& names = Registry().assetNames;
    auto it = names.find(type);
    return it == names.end() ? nullptr : FindAsset(it->second);
}

} // namespace engine
