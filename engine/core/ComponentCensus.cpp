#include "engine/core/ComponentCensus.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
namespace {

std::unordered_map<std::type_index, long>& Counts() {
    static std::unordered_map<std::type_index, long> counts;
    return counts;
}

std::string Demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

} // namespace

void ComponentCensus::Count(const Component& component) { ++Counts()[std::type_index(typeid(component))]; }

std::map<std::string, long> ComponentCensus::ByTypeName() {
    std::map<std::string, long> out;
    for (const auto& [type, count] : Counts()) out[Demangled(type.name())] += count;
    return out;
}

} // namespace engine
