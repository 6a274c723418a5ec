// Cost of copying a loaded template: a 200-object tree (10 branches of 19 children), each
// object with one serialised component holding a reference into the tree.

#include <filesystem>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Serializable.h"
#include "engine/resources/TypeRegistry.h"

namespace {

class Part : public engine::Serializable<Part> {
public:
    float mass = 1.0f;
    engine::Ref<engine::GameObject> anchor;
    // One function names the fields for the engine's visitors; the names must equal the keys that
    // Node writes.
    void VisitFields(engine::FieldVisitor& v) {
        engine::Field(v, "mass", mass);
        engine::Field(v, "anchor", anchor);
    }
};

nlohmann::json Node(const std::string& name) {
    // The additional braces make the components an array that holds one object. The mass of 2
    // differs from the default of 1.
    return {{"name", name}, {"components", {{{"type", "Part"}, {"mass", 2.0}, {"anchor", ""}}}}};
}

void WriteTemplate(const std::filesystem::path& root) {
    nlohmann::json tree = Node("Root");
    for (int branch = 0; branch < 10; ++branch) {
        nlohmann::json node = Node("B" + std::to_string(branch));
        // The first push_back turns the missing "children" value into an array. A branch gets its
        // leaves before it is pushed, because the tree takes a copy.
        for (int leaf = 0; leaf < 19; ++leaf) node["children"].push_back(Node("L" + std::to_string(leaf)));
        tree["children"].push_back(node);
    }
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // LoadTemplate reads it.
    std::ofstream(root / "Big.prefab.json") << tree.dump();
}

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "zs-bench-resources";
    WriteTemplate(root);
    // The type has to be known before the template that names it is loaded.
    engine::TypeRegistry::RegisterComponent<Part>("Part");
    engine::Resources::SetRoot(root);
    engine::Engine engine;
    const engine::GameObject* original = engine::Resources::LoadTemplate("Big");
    std::vector<engine::GameObject*> copies;
    // Keeps the growth of the vector out of the timing.
    copies.reserve(state.max_iterations);
    for (auto _ : state) copies.push_back(engine::Instantiate(*original));
    // Destroyed after the loop, so the figure covers copying alone.
    for (engine::GameObject* copy : copies) engine::Destroy(copy);
    engine.Step(1.0 / 60.0);
    state.counters["objects"] = 200;
}
// A fixed count, because the copies stay alive until the loop ends and memory grows with each
// iteration.
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace
