#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/resources/Asset.h"
#include "engine/resources/FieldVisitor.h"

namespace engine {

/// The component and data-asset types that content files may name, each with the way to make
/// one and to visit its fields. Register every type once at start-up (a folder's
/// `Register...Types` function); registering a name twice keeps the first.
class TypeRegistry {
public:
    struct ComponentType {
        std::string name;
        std::function<std::unique_ptr<Component>()> make;
        std::function<void(Component&, FieldVisitor&)> visit;
    };
    struct AssetType {
        std::string name;
        std::type_index type;
        std::function<std::shared_ptr<DataAsset>()> make;
    };

    /// `T` must have a default constructor and `void VisitFields(FieldVisitor&)`.
    template <class T>
    static void RegisterComponent(std::string name) {
        Add(ComponentType{std::move(name), [] { return std::make_unique<T>(); },
                          [](Component& c, FieldVisitor& v) { static_cast<T&>(c).VisitFields(v); }},
            typeid(T));
    }
    /// `T` derives from `DataAsset`.
    template <class T>
    static void RegisterAsset(std::string name) {
        Add(AssetType{std::move(name), typeid(T), [] { return std::make_shared<T>(); }});
    }

    [[nodiscard]] static const ComponentType* FindComponent(std::string_view name);
    /// The registered entry of a component's dynamic type; null when it was never registered.
    [[nodiscard]] static const ComponentType* FindComponent(const Component& component);
    [[nodiscard]] static const AssetType* FindAsset(std::string_view name);
    [[nodiscard]] static const AssetType* FindAsset(std::type_index type);

private:
    static void Add(ComponentType type, std::type_index id);
    static void Add(AssetType type);
};

} // namespace engine
