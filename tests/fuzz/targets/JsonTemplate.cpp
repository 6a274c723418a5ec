// Template files: any JSON object tree is read into objects or refused with a load error.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/TemplateReader.h"
#include "engine/core/GameObject.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so one engine serves every input of the process.
    static engine::Engine engineForTemplates;
    FuzzHarness::UseRealContent();
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    const auto document = nlohmann::json::parse(FuzzHarness::Text(data, size), nullptr, false);
    if (document.is_discarded()) {
        return 0;
    }
    try {
        engine::TemplateReader reader("fuzz.prefab.json");
        // The reader can return null; a root it does return is destroyed at once, so objects don't
        // pile up from input to input.
        if (engine::GameObject* root = reader.ReadTemplate(document, "Fuzz")) {
            engine::DestroyImmediate(root);
        }
    } catch (const engine::LoadError&) {
    }
    return 0;
}
