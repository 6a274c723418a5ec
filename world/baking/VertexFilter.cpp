/*
 * Recolours vertex colours by rules read from the resources. All state sits in one static State
 * that LoadFilters fills on demand, so the functions that need it call LoadFilters first. GetFlags
 * turns theme labels into state bits, and callers hand these bits back to ApplyColorFilters, which
 * expands the rule named after a mesh into a list of filters and runs each colour through it.
 * RebakeMesh does this for a single mesh and keeps the copy by name.
 */
#include "world/baking/VertexFilter.h"

#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Resources.h"
#include "world/GenerationRules.h"
#include "world/SequenceProducer.h"
#include "world/baking/VertexFilterSettings.h"

#include <array>
#include <string_view>

namespace {
constexpr const char* kFolder = "Common/VertexFilters";
constexpr const char* kRules = "Common/VertexFilters/filter_rules";
// Filters past this number are dropped; the rule is still expanded to its end.
constexpr std::size_t kMaxFilters = 32;

struct ChosenFilter {
    const VertexFilterSettings* filter = nullptr;
    bool passThrough = false;
};

// Averages the channels in linear light and brightens the result by half. It can pass 1: white
// gives 1.5.
float SnowLevel(const engine::Color& c) {
    const float mean = (engine::Mathf::GammaToLinearSpace(c.r) + engine::Mathf::GammaToLinearSpace(c.g) +
                        engine::Mathf::GammaToLinearSpace(c.b)) /
                       3.0f;
    return 1.5f * engine::Mathf::LinearToGammaSpace(mean);
}
} // namespace

struct VertexFilter::State {
    std::unique_ptr<GenerationRules> rules;
    std::int32_t snowState = 0;
    // Empty means not loaded yet, which differs from a loaded folder that holds no filters.
    std::optional<std::map<std::string, std::shared_ptr<VertexFilterSettings>>> filters;
    std::map<std::string, std::shared_ptr<engine::Mesh>> rebakedMeshes;
};

VertexFilter::State& VertexFilter::S() {
    static State state;
    return state;
}

void VertexFilter::Reset() { S() = State{}; }

void VertexFilter::LoadFilters() {
    State& s = S();
    if (!s.rules) {
        // Always the current text: the filter rules are never replayed, so no old version applies.
        std::string text;
        std::string hash;
        // A rules file that cannot be read gives an empty rule set, under which no mesh is
        // recoloured.
        auto rules = std::make_unique<GenerationRules>(
            GenerationRules::GetContentsAndHashOfFile(kRules, text, hash) ? GenerationRules::FromText(text)
                                                                           : GenerationRules{});
        const std::array<std::string, 1> snow{"snow"};
        s.snowState = rules->GetLogicState(snow);
        // Stored last: when the text is malformed and FromText throws, the rules stay null and the
        // next call tries again.
        s.rules = std::move(rules);
    }
    if (!s.filters) {
        auto& filters = s.filters.emplace();
        for (auto& asset : engine::Resources::LoadAll<VertexFilterSettings>(kFolder)) {
            std::string name = asset->name();
            // An asset "WarmFilter" is found as "Warm"; 6 is the length of "Filter".
            if (name.ends_with("Filter")) name.resize(name.size() - 6);
            filters[name] = std::move(asset);
        }
    }
}

std::int32_t VertexFilter::GetFlags(std::span<const std::string> labels) {
    LoadFilters();
    return S().rules->GetLogicState(labels);
}

bool VertexFilter::FilterNeedsNormals(std::int32_t flags) {
    LoadFilters();
    return (flags & S().snowState) != 0;
}

const VertexFilterSettings* VertexFilter::FindFilter(const std::string& name) {
    LoadFilters();
    const auto& filters = *S().filters;
    const auto it = filters.find(name);
    return it == filters.end() ? nullptr : it->second.get();
}

void VertexFilter::ApplyColorFilters(const std::string& name, std::int32_t rulesState,
                                     std::vector<engine::Color>* colors, const std::vector<glm::vec3>* normals) {
    if (!colors) return;
    LoadFilters();
    const GenerationRules& rules = *S().rules;
    // A mesh without a rule of its own falls back to "Default". When that is missing too, the
    // colours stay as they are.
    const std::string axiom = rules.TryGetRule(name) ? name : "Default";
    if (!rules.TryGetRule(axiom)) return;

    bool snow = false;
    std::vector<ChosenFilter> chosen;
    SequenceProducer producer(rules, axiom, rulesState);
    while (const auto symbol = producer.GetNextSymbol()) {
        // "Snow" is a switch, not a filter, and without normals it has no effect.
        if (*symbol == "Snow") {
            snow = snow || normals != nullptr;
            continue;
        }
        // With "+Warm", a colour that Warm has changed goes on to the next filter; with plain
        // "Warm" it stops there.
        const bool passThrough = symbol->starts_with('+');
        const std::string filterName(passThrough ? symbol->substr(1) : *symbol);
        const VertexFilterSettings* filter = FindFilter(filterName);
        if (filter && chosen.size() < kMaxFilters) chosen.push_back({filter, passThrough});
    }
    // Snow alone is not enough: with no filter chosen, the colours are left untouched.
    if (chosen.empty()) return;

    std::vector<engine::Color>& out = *colors;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float hue = 0.0f;
        float sat = 0.0f;
        float val = 0.0f;
        engine::Color::RGBToHSV(out[i], hue, sat, val);
        for (const ChosenFilter& entry : chosen) {
            // Tests the colour as earlier pass-through filters left it, not the original one.
            if (!entry.filter->Matches(hue, sat, val)) continue;
            entry.filter->ApplyHSV(hue, sat, val);
            if (!entry.passThrough) break;
        }
        engine::Color colour = engine::Color::HSVToRGB(hue, sat, val);
        colour.a = 1.0f;
        // For a unit normal, y above 0.5 means a face tilted less than 60 degrees from straight
        // up. The blue term gives a cold tone: a level of 0.5 becomes 0.5, 0.5, 0.6.
        if (snow && i < normals->size() && (*normals)[i].y > 0.5f) {
            const float l = SnowLevel(colour);
            colour = {l, l, 0.8f * l + 0.2f, 1.0f};
        }
        out[i] = colour;
    }
}

void VertexFilter::RebakeMesh(engine::MeshFilter& filter, std::int32_t flags) {
    LoadFilters();
    if (!filter.sharedMesh) return;
    const engine::Mesh& source = *filter.sharedMesh;
    const std::string key = source.name() + "_rebake";
    auto& rebaked = S().rebakedMeshes;
    if (const auto it = rebaked.find(key); it != rebaked.end()) {
        filter.sharedMesh = it->second;
        return;
    }
    std::vector<glm::vec3> normals = source.normals();
    std::vector<engine::Color> colours(source.colors32().begin(), source.colors32().end());
    ApplyColorFilters(source.name(), flags, &colours, normals.size() == colours.size() ? &normals : nullptr);

    auto mesh = std::make_shared<engine::Mesh>(key);
    mesh->SetVertices(source.vertices());
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(colours);
    mesh->SetSubMeshCount(source.subMeshCount());
    for (int i = 0; i < source.subMeshCount(); ++i)
        mesh->SetIndices(source.GetIndices(i), source.GetTopology(i), i);
    mesh->RecalculateBounds();
    mesh->UploadMeshData(false);
    rebaked.emplace(key, mesh);
    // `source` refers to the mesh held here, so the swap has to be the last step.
    filter.sharedMesh = std::move(mesh);
}
