#include "engine/core/ComponentCensus.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
namespace {

// The type records with counts, newest first; a component's count goes into its type's record.
detail::ComponentType* awokenTypes = nullptr;

// Components whose concrete type has no record of its own (derived without its own Cloneable).
std::unordered_map<std::type_index, long>& Unrecorded() {
    static std::unordered_map<std::type_index, long> counts;
    return counts;
}

std::string Demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

} // namespace

void ComponentCensus::Count(const Component& component) {
    detail::ComponentType* type = component.type_;
    if (type == nullptr) {
        ++Unrecorded()[std::type_index(typeid(component))];
        return;
    }
    if (type->awoken++ == 0) {
        type->nextAwoken = awokenTypes;
        awokenTypes = type;
    }
}

std::map<std::string, long> ComponentCensus::ByTypeName() {
    std::map<std::string, long> out;
    for (const detail::ComponentType* type = awokenTypes; type; type = type->nextAwoken)
        out[Demangled(type->exact.name())] += type->awoken;
    for (const auto& [type, count] : Unrecorded()) out[Demangled(type.name())] += count;
    return out;
}

} // namespace engine
