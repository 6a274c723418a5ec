/*
 * Merges the small meshes of a world section into a few lit ones per material group and draws
 * those in place of the originals. BakeLighting looks up stored bakes by theme and name, bakes
 * what the store lacks and makes the Bake_N children that show the result. For another theme,
 * ThemeTearDown lets the old meshes go and TryRegenerate dresses the same children with stored
 * meshes, or reports that some are lacking. Reskin works on the unmerged pieces instead. Bake_N
 * numbers run from 0 without gaps, and the loops that search for them rely on it.
 */
#include "world/SectionBaker.h"

#include "world/RuleProp.h"
#include "world/ThemeInfo.h"
#include "world/VertexFilteredMeshInfo.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"
#include "world/baking/BakedMeshRenderer.h"
#include "world/baking/LightBakeParams.h"
#include "world/baking/VertexFilter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
// These are prefixes, so a child named "Road_2" is taken as well. "Animated" is in this list only,
// which is why Reskin leaves such children alone.
constexpr std::array<std::string_view, 4> kBakedChildren{"Meshes", "Bumps", "Road", "Animated"};
constexpr std::array<std::string_view, 3> kReskinnedChildren{"Meshes", "Bumps", "Road"};

template <std::size_t N>
bool StartsWithAny(const std::string& name, const std::array<std::string_view, N>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return SectionBaker::StringStartsWith(name, prefix); });
}

/// One mesh to merge and where it ends along the section's z.
struct KeyedEntry {
    VertexFilter::CombineEntry entry;
    float key = 0.0f;
};

// Without a current theme the result is empty, and bakes are then stored and found under that
// empty theme.
std::optional<std::string> ThemeName() {
    const auto& theme = ThemeInfo::current();
    return theme ? std::optional<std::string>(theme->name()) : std::nullopt;
}

// A negative group means that no bake group takes the material; the source index is not needed
// here.
bool IsBakeSource(const VertexBakeConfig& config, const engine::Renderer& renderer) {
    int group = -1;
    int source = -1;
    config.GetBakeSource(renderer.sharedMaterial().get(), group, source);
    return group >= 0;
}

LightBakeParams BakeLight(const WorldBuilder& builder) {
    LightBakeParams light;
    light.UseCurrentAmbient();
    const auto& theme = ThemeInfo::current();
    if (theme && theme->overrideLighting) {
        // The first argument points towards the light, as toLight does below, hence the negative z
        // axis: a rotation of zero gives (0, 0, -1).
        light.Set(engine::Quat::Euler(theme->lightRotation) * glm::vec3(0, 0, -1), theme->lightColor * theme->lightIntensity);
    } else {
        // Without a bake light the light comes straight from above.
        const glm::vec3 toLight = builder.bakeLight ? -builder.bakeLight->transform().forward() : glm::vec3(0, 1, 0);
        light.Set(toLight, engine::Color::white() * 1.03f);
    }
    return light;
}

/// Bakes one group's entries into `meshes` (chunk by chunk along z) and returns the records.
std::vector<std::optional<VertexFilteredMeshInfo>> BakeGroup(std::vector<KeyedEntry>& entries,
                                                             const VertexBakeConfig::BakeGroup& group,
                                                             const std::string& bakeName, std::int32_t flags,
                                                             const LightBakeParams& light,
                                                             std::optional<VertexBakeConfig::Meshes>& meshes) {
    // Sorting by the end along z makes each chunk a run of neighbours. The caller must pass at
    // least one entry, because front and back are read next; BakeLighting skips empty groups for
    // that reason.
    std::sort(entries.begin(), entries.end(), [](const KeyedEntry& a, const KeyedEntry& b) { return a.key < b.key; });
    const int chunks = SectionBaker::ChunkCount(entries.front().key, entries.back().key);
    const std::size_t count = entries.size();
    // Chunks are cut by number of entries, not by distance, and the share is rounded up: 10
    // entries in 4 chunks give 3, 3, 3 and 1, while 5 entries give 2, 2, 1 and none.
    const std::size_t perChunk = (count + static_cast<std::size_t>(chunks) - 1) / static_cast<std::size_t>(chunks);
    if (!meshes) meshes.emplace();
    if (meshes->size() < static_cast<std::size_t>(chunks)) meshes->resize(static_cast<std::size_t>(chunks));
    std::vector<std::optional<VertexFilteredMeshInfo>> records(static_cast<std::size_t>(chunks));
    std::vector<VertexFilter::CombineEntry> chunk;
    for (std::size_t j = 0; j < records.size(); ++j) {
        const std::size_t begin = j * perChunk;
        const std::size_t end = std::min((j + 1) * perChunk, count);
        // A chunk without entries is passed over but keeps its index, so position j means the same
        // chunk in the records and in the meshes.
        if (begin >= end) continue;
        chunk.clear();
        for (std::size_t i = begin; i < end; ++i) chunk.push_back(entries[i].entry);
        auto record = VertexFilter::BakeMesh(chunk, group.sources, group.GetOutputChannels(), flags, &light);
        if (!record) continue;
        record->name = bakeName + "_" + std::to_string(j);
        // An existing mesh is refilled in place, so whatever shares the pointer shows the new bake
        // without being touched; an empty slot gets a new mesh.
        if (auto& slot = (*meshes)[j]) {
            slot->Clear();
            record->Apply(*slot);
        } else {
            slot = record->ToMesh();
        }
        // Moved last, because Apply and ToMesh above still read the record.
        records[j] = std::move(record);
    }
    return records;
}
} // namespace

bool SectionBaker::StringStartsWith(std::string_view str, std::string_view sub) { return str.starts_with(sub); }

bool SectionBaker::StringEndsWith(std::string_view str, std::string_view sub) { return str.ends_with(sub); }

// A span of 2.5 chunk lengths gives 3 and a span of exactly 2 gives 2. The tiny addend counts only
// at a span of zero, where it lifts the result to 1; it is lost in rounding on larger values. The
// lower bound of 1 also keeps the division in BakeGroup away from zero.
int SectionBaker::ChunkCount(float firstKey, float lastKey) {
    const float chunks = std::ceil((lastKey - firstKey) / CHUNK_LENGTH + std::numeric_limits<float>::denorm_min());
    return std::max(1, static_cast<int>(chunks));
}

namespace {
/// Writes the store's name of a group's bake into `name`, reusing its buffer.
void WriteBakeName(std::string& name, const WorldSection& section, const VertexBakeConfig::BakeGroup& group) {
    std::string_view sectionName = section.gameObject().name();
    // Copies share the bake of the section they were made from: "Hill(Clone)" with the material
    // "Grass" gives "Hill.Grass". Just one such suffix is cut, and a group without a material
    // leaves the name ending in the dot.
    if (SectionBaker::StringEndsWith(sectionName, "(Clone)")) sectionName.remove_suffix(7);
    const std::string_view material = group.target.material ? std::string_view(group.target.material->name()) : "";
    name.clear();
    name.reserve(sectionName.size() + 1 + material.size());
    name.append(sectionName).append(".").append(material);
}
} // namespace

std::string SectionBaker::BakeName(const WorldSection& section, const VertexBakeConfig::BakeGroup& group) {
    std::string name;
    WriteBakeName(name, section, group);
    return name;
}

void SectionBaker::BakeLighting(WorldSection& section, bool forceRebake) {
    WorldBuilder* builder = WorldBuilder::instance;
    if (!builder) return;
    if (section.lightingBaked && !forceRebake) return;
    // Marked before the config is tested, so a section without a bake config generates its props
    // once and is not tried again. Without a builder the method has already returned unmarked, and
    // a later call can still do the work.
    section.lightingBaked = true;
    // Comes before the walk below, so that renderers the props create under the baked children are
    // found there too.
    section.GenerateRuleProps();
    if (!builder->bakeConfig) return;
    VertexBakeConfig& config = *builder->bakeConfig;
    const std::optional<std::string> theme = ThemeName();
    const std::size_t groups = config.bakeGroups.size();

    // The stored bakes, looked up in place (no copies), each name written into one buffer.
    StoredMeshes stored(groups);
    std::string name;
    bool allFound = true;
    for (std::size_t g = 0; g < groups; ++g) {
        WriteBakeName(name, section, config.bakeGroups[g]);
        // A null pointer means the store has no entry. An entry that holds no meshes counts as
        // found: the group was looked at before and had nothing to bake.
        stored[g] = config.FindMeshes(theme, name);
        allFound = allFound && stored[g];
    }
    // One absent group is enough to collect for the whole section; groups that were found are
    // passed over later, at the bake.
    const bool collect = forceRebake || !allFound;

    // Brings the meshes into the section's own space, so one stored bake fits copies of the
    // section wherever they stand. The inverse is spared when nothing is collected.
    const glm::mat4 toSection = collect ? section.transform().worldToLocalMatrix() : glm::mat4(1.0f);
    std::vector<std::vector<KeyedEntry>> entries(collect ? groups : 0);  // only filled when collecting
    // The pieces of a section share a few materials, mostly in runs: the last answer is kept.
    const engine::Material* lastMaterial = nullptr;
    int lastGroup = -1;
    int lastSource = -1;
    // Kept apart from lastMaterial because null is a possible material: a first renderer without
    // one would otherwise match the initial null and never be looked up.
    bool lastKnown = false;
    // One walk of each baked child: its rule props (inactive ones too) are marked, and its
    // source renderers (on active objects, on any when forced) disabled and, when collecting,
    // kept as entries in hierarchy order.
    const auto visit = [&](auto& self, engine::GameObject& object) -> void {
        const bool takesRenderers = forceRebake || object.activeInHierarchy();
        // Component 0 is the transform: neither a renderer nor a rule prop.
        for (std::size_t i = 1; i < object.componentCount(); ++i) {
            engine::Component* component = object.GetComponentAt(i);
            // The renderer's test first: its type is final, so the test is one comparison.
            auto* renderer = engine::GameObject::As<engine::MeshRenderer>(component);
            if (!renderer) {
                // A renderer's filter (as final) is told at once; anything else may be a rule prop.
                if (engine::GameObject::As<engine::MeshFilter>(component)) continue;
                if (auto* prop = engine::GameObject::As<RuleProp>(component)) prop->isBaked = true;
                continue;
            }
            if (!takesRenderers) continue;
            const auto& materials = renderer->sharedMaterials();
            const engine::Material* material = materials.empty() ? nullptr : materials.front().get();
            if (!lastKnown || material != lastMaterial) {
                config.GetBakeSource(material, lastGroup, lastSource);
                lastMaterial = material;
                lastKnown = true;
            }
            const int group = lastGroup;
            if (group < 0) continue;
            // Disabled even when nothing is collected, since the stored bake draws this piece and
            // it would otherwise show twice.
            renderer->SetEnabled(false);
            if (!collect) continue;
            const auto* filter = object.GetComponent<engine::MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            // Read from right to left: mesh space to world, then world to section.
            const glm::mat4 m = toSection * renderer->transform().localToWorldMatrix();
            const engine::Bounds& bounds = filter->sharedMesh->bounds();
            // The centre is a point (w = 1) and takes the translation, the extents are a size (w =
            // 0) and do not. For an unrotated mesh with centre z 2 and extent z 3, moved by 10
            // along z, the key is 12 + 3 = 15.
            const float key = (m * glm::vec4(bounds.center, 1.0f)).z + std::abs((m * glm::vec4(bounds.extents, 0.0f)).z);
            entries[static_cast<std::size_t>(group)].push_back({{filter->sharedMesh, m, lastSource}, key});
        }
        engine::Transform& t = object.transform();
        // Children are visited even when this object's renderers were passed over, because rule
        // props on inactive objects still have to be marked. The lambda gets itself as an
        // argument, as it cannot call itself by name.
        for (std::size_t c = 0; c < t.childCount(); ++c) self(self, t.GetChild(c)->gameObject());
    };
    engine::Transform& root = section.transform();
    for (std::size_t c = 0; c < root.childCount(); ++c) {
        engine::GameObject& child = root.GetChild(c)->gameObject();
        // Bake_N objects are direct children too, but their names match none of the prefixes, so
        // an earlier bake is never baked into a new one.
        if (StartsWithAny(child.name(), kBakedChildren)) visit(visit, child);
    }

    GroupMeshes baked(collect ? groups : 0);  // this call's bakes, drawn in place of the stored
    if (collect) {
        const LightBakeParams light = BakeLight(*builder);
        const auto& current = ThemeInfo::current();
        const std::int32_t flags = current ? VertexFilter::GetFlags(current->stateFlags) : 0;
        for (std::size_t g = 0; g < groups; ++g) {
            // A group already in the store keeps its stored bake (the store holds one entry per
            // name), unless the bake is forced, which bakes again into the stored meshes.
            const bool found = stored[g] != nullptr;
            if (found && !forceRebake) continue;
            const VertexBakeConfig::BakeGroup& group = config.bakeGroups[g];
            WriteBakeName(name, section, group);
            if (entries[g].empty()) {
                // Records the group as empty, so the next section of this name finds an entry and
                // need not collect because of it.
                if (!found) config.AddMeshes(theme, name, nullptr, std::nullopt);
                continue;
            }
            // Copies the list of shared pointers and not the meshes, so BakeGroup refills the very
            // meshes the store holds.
            if (found) baked[g] = *stored[g];
            const auto records = BakeGroup(entries[g], group, name, flags, light, baked[g]);
            if (!found) config.AddMeshes(theme, name, &records, baked[g]);
            // The address stays good until the bake objects are made below, since baked got its
            // full size up front and is not resized.
            stored[g] = &baked[g];
        }
    }
    // A section that has its bake objects already gets no second set, which would draw the same
    // pieces twice.
    if (section.transform().Find("Bake_0")) return;
    MakeBakeObjects(section, config, stored);
}

// The lookups are finished before the section is changed, so a result of false leaves it as it was
// and the caller can still choose another way. Without a builder or a config there is nothing to
// look up: the props are generated anew, the bake objects removed, and the result is true.
bool SectionBaker::TryRegenerate(WorldSection& section) {
    WorldBuilder* builder = WorldBuilder::instance;
    VertexBakeConfig* config = builder ? builder->bakeConfig.get() : nullptr;
    StoredMeshes stored;
    if (config) {
        const std::optional<std::string> theme = ThemeName();
        stored.resize(config->bakeGroups.size());
        std::string name;
        for (std::size_t g = 0; g < stored.size(); ++g) {
            WriteBakeName(name, section, config->bakeGroups[g]);
            stored[g] = config->FindMeshes(theme, name);
            if (!stored[g]) return false;
        }
    }
    for (RuleProp* prop : section.gameObject().GetComponentsInChildren<RuleProp>(true)) {
        prop->TearDown();
        prop->Generate();
        // Generate can bring new renderers that the stored bake already covers, so those are
        // switched off again. Props that BakeLighting did not mark stand outside the bake and keep
        // theirs.
        if (!prop->isBaked || !config) continue;
        for (engine::MeshRenderer* renderer : prop->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
            if (IsBakeSource(*config, *renderer)) renderer->SetEnabled(false);
    }
    DressBakeObjects(section, config, stored);
    return true;
}

void SectionBaker::ThemeTearDown(WorldSection& section) {
    for (RuleProp* prop : section.gameObject().GetComponentsInChildren<RuleProp>(true)) prop->TearDown();
    // The bake objects stay for the next theme's meshes; the old theme's are let go.
    for (int i = 0;; ++i) {
        engine::Transform* bake = section.transform().Find("Bake_" + std::to_string(i));
        // Numbers have no gaps, so the first name not found ends the search.
        if (!bake) return;
        if (auto* filter = bake->gameObject().GetComponent<engine::MeshFilter>()) filter->sharedMesh.reset();
    }
}

void SectionBaker::Reskin(WorldSection& section) {
    const auto& theme = ThemeInfo::current();
    const std::int32_t flags = theme ? VertexFilter::GetFlags(theme->stateFlags) : 0;
    // Without a theme, or with state flags that come to 0, the meshes are left as they are.
    if (flags == 0) return;
    engine::Transform& root = section.transform();
    for (std::size_t c = 0; c < root.childCount(); ++c) {
        engine::GameObject& child = root.GetChild(c)->gameObject();
        if (!StartsWithAny(child.name(), kReskinnedChildren)) continue;
        // Filters the single pieces of this section; the merged Bake_N meshes are not reached, as
        // their names match no prefix.
        for (engine::MeshFilter* filter : child.GetComponentsInChildren<engine::MeshFilter>())
            VertexFilter::RebakeMesh(*filter, flags);
    }
}

// The object becomes a child of the section, where it is later found by name alone, so the name
// must not belong to another child.
engine::GameObject* SectionBaker::SetupBakedMeshRenderer(WorldSection& section, std::shared_ptr<engine::Mesh> mesh,
                                                         std::shared_ptr<engine::Material> renderMaterial,
                                                         const std::string& name) {
    return &CreateBakedMeshRenderer(section.transform(), std::move(mesh), std::move(renderMaterial), name)->gameObject();
}

namespace {
/// Calls `f(mesh, material, name)` for every bake object the meshes need, in order, named
/// "Bake_0", "Bake_1"...; returns how many.
template <class F>
int ForEachBakeObject(const VertexBakeConfig& config, const std::vector<const std::optional<VertexBakeConfig::Meshes>*>& meshes,
                      F&& f) {
    // The number runs on across groups: groups of 2 and 3 meshes take Bake_0 and Bake_1, then
    // Bake_2 to Bake_4, and the result is 5.
    int running = 0;
    for (std::size_t g = 0; g < meshes.size(); ++g) {
        // Neither a missing entry nor an entry without meshes uses up a number, which keeps the
        // names free of gaps.
        if (!meshes[g] || !*meshes[g]) continue;
        for (const auto& mesh : **meshes[g]) f(mesh, config.bakeGroups[g].target.material, "Bake_" + std::to_string(running++));
    }
    return running;
}
} // namespace

// Expects a section without bake objects; BakeLighting looks for Bake_0 before it calls.
void SectionBaker::MakeBakeObjects(WorldSection& section, const VertexBakeConfig& config, const StoredMeshes& meshes) {
    ForEachBakeObject(config, meshes, [&](const auto& mesh, const auto& material, const std::string& name) {
        SetupBakedMeshRenderer(section, mesh, material, name);
    });
}

void SectionBaker::DressBakeObjects(WorldSection& section, const VertexBakeConfig* config, const StoredMeshes& meshes) {
    // No config means no bakes, so the whole set goes, from Bake_0 up.
    if (!config) return DestroyBakeObjects(section, 0);
    const int count = ForEachBakeObject(*config, meshes, [&](const auto& mesh, const auto& material, const std::string& name) {
        engine::Transform* bake = section.transform().Find(name);
        auto* filter = bake ? bake->gameObject().GetComponent<engine::MeshFilter>() : nullptr;
        auto* renderer = bake ? bake->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
        if (!filter || !renderer) {
            // Has to come before the replacement is made: it takes the name away from the old
            // object, which otherwise lingers beside the new one under the same name.
            if (bake) DestroyBakeObject(*bake);
            SetupBakedMeshRenderer(section, mesh, material, name);
            return;
        }
        // A complete object is kept and just gets the new mesh and material, which spares
        // destroying and creating one at each change of theme.
        filter->sharedMesh = mesh;
        renderer->SetSharedMaterial(material);
    });
    // The count is also the first number the new meshes do not use: with 5 old objects and 3 new
    // meshes, Bake_3 and Bake_4 go.
    DestroyBakeObjects(section, count);
}

void SectionBaker::DestroyBakeObjects(WorldSection& section, int first) {
    for (int i = first;; ++i) {
        engine::Transform* bake = section.transform().Find("Bake_" + std::to_string(i));
        if (!bake) return;
        DestroyBakeObject(*bake);
    }
}

void SectionBaker::DestroyBakeObject(engine::Transform& bake) {
    // Renamed, so that a search before the end of the frame, when it goes, does not find it.
    bake.gameObject().SetName("Bake (destroyed)");
    engine::Destroy(&bake.gameObject());
}
