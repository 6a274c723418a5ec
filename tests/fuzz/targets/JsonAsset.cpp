// Data asset files: the type "$type" names, its fields read from the object, or a load error.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/TypeRegistry.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A theme's assets hold templates, and reading a template makes objects.
    static engine::Engine engineForTemplates;
    FuzzHarness::UseRealContent();
    const auto document = nlohmann::json::parse(FuzzHarness::Text(data, size), nullptr, false);
    if (!document.is_object()) {
        return 0;
    }
    const auto named = document.find("$type");
    if (named == document.end() || !named->is_string()) {
        return 0;
    }
    const auto* type = engine::TypeRegistry::FindAsset(named->get<std::string>());
    if (type == nullptr) {
        return 0;
    }
    try {
        const auto asset = type->make();
        engine::JsonFieldReader reader(document, "fuzz.json");
        asset->VisitFields(reader);
        reader.ResolveReferences([](const std::string&) -> engine::GameObject* { return nullptr; });
    } catch (const engine::LoadError&) {
    }
    return 0;
}
