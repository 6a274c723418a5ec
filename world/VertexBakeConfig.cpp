/*
 * Keeps baked meshes per theme in memory and appends them to one file per theme. A lookup makes
 * the wanted theme current, which stashes the previous one and fills the map from the stash or the
 * file; after a miss the caller can hand its own bake to AddMeshes, which writes it and stores it.
 * The current theme, its map, the writer and endOfCache describe the same theme and have to change
 * together. While endOfCache is negative no writer is opened, so new bakes stay in memory.
 */
#include "world/VertexBakeConfig.h"

#include "core/SessionReport.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/resources/Fields.h"
#include "online/FileCache.h"
#include "world/VertexFilteredMeshInfo.h"

#include <algorithm>
#include <filesystem>

void VertexBakeConfig::BakeSource::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "material", material);
    engine::Field(v, "light", light);
    engine::Field(v, "tint", tint);
    engine::Field(v, "offsetUVs", offsetUVs);
}

void VertexBakeConfig::BakeTarget::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "material", material);
    engine::Field(v, "outputColors", outputColors);
    engine::Field(v, "outputNormals", outputNormals);
    engine::Field(v, "outputUVs", outputUVs);
}

void VertexBakeConfig::BakeGroup::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "sources", sources);
    engine::Field(v, "target", target);
}

VertexChannels VertexBakeConfig::BakeGroup::GetOutputChannels() const {
    VertexChannels channels = VertexChannels::None;
    if (target.outputColors)
        channels = channels | VertexChannels::Colors;
    if (target.outputNormals)
        channels = channels | VertexChannels::Normals;
    if (target.outputUVs)
        channels = channels | VertexChannels::UVs;
    return channels;
}

void VertexBakeConfig::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "cacheVersion", cacheVersion);
    engine::Field(v, "bakeGroups", bakeGroups);
}

VertexBakeConfig::VertexBakeConfig() = default;

VertexBakeConfig::~VertexBakeConfig() {
    // With no theme to keep, this closes the writer and drops the current and the stashed themes.
    // Leaving `configs` afterwards keeps the static loops from reaching a dead pointer.
    Unload(std::nullopt);
    configs.erase(this);
}

void VertexBakeConfig::OnEnable() {
    // With a theme already current, enabling again leaves its writer and append position alone.
    if (!currentTheme) {
        Save();
        endOfCache = -1;
    }
    if (!cacheVersion.empty() && !cache)
        cache = std::make_unique<FileCache>(name(), cacheVersion + CACHE_FORMAT);
    configs.insert(this);
    srcLookup.clear();
    // Group and index share one number, group × 65536 + index, so source 1 of group 1 is stored as
    // 65537. A group may hold at most 65536 sources. A material named twice keeps its last place.
    for (size_t g = 0; g < bakeGroups.size(); ++g)
        for (size_t s = 0; s < bakeGroups[g].sources.size(); ++s)
            if (const auto& material = bakeGroups[g].sources[s].material)
                srcLookup[material.get()] = static_cast<std::int32_t>(g * 65536 + s);
}

std::optional<std::string> VertexBakeConfig::CacheFile(const std::string& themeName) const {
    if (!cache)
        return std::nullopt;
    return cache->GetPath() + "/" + themeName + ".vfm";
}

bool VertexBakeConfig::TryGetMeshes(const std::optional<std::string>& themeName, const std::string& bakeName,
                                    std::optional<Meshes>& meshes) {
    const std::optional<Meshes>* stored = FindMeshes(themeName, bakeName);
    if (!stored)
        return false;
    meshes = *stored;
    return true;
}

const std::optional<VertexBakeConfig::Meshes>* VertexBakeConfig::FindMeshes(const std::optional<std::string>& themeName,
                                                                            const std::string& bakeName) {
    // No theme name means the current theme, whichever it is. A different one is loaded first,
    // which stashes the map searched until now.
    if (themeName && themeName != currentTheme)
        Load(*themeName);
    const auto it = bakedMeshes.find(bakeName);
    if (!currentTheme || it == bakedMeshes.end()) {
        SessionReport::Count("bakes", "misses");
        return nullptr;
    }
    SessionReport::Count("bakes", "hits");
    return &it->second;
}

void VertexBakeConfig::AddMeshes(const std::optional<std::string>&, const std::string& bakeName,
                                 const std::vector<std::optional<VertexFilteredMeshInfo>>* infos,
                                 std::optional<Meshes> meshes) {
    // The file comes first, but its outcome does not matter: the meshes are kept in memory even
    // when nothing could be written.
    SaveMeshes(bakeName, infos);
    bakedMeshes[bakeName] = std::move(meshes);
}

void VertexBakeConfig::SaveMeshes(const std::string& key,
                                  const std::vector<std::optional<VertexFilteredMeshInfo>>* infos) {
    // The writer is opened by the first bake that needs it and then stays open, so later entries
    // follow directly without another cut.
    if (!binWriter) {
        const auto file = currentTheme ? CacheFile(*currentTheme) : std::nullopt;
        if (!file || endOfCache < 0)
            return;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(*file).parent_path(), error);
        // Opening with in and out keeps the content but fails on a missing file, so an empty one
        // is created first.
        if (!std::filesystem::exists(*file, error))
            std::ofstream(*file, std::ios::binary).close();
        // Cut any damaged tail back to the last complete entry before appending.
        std::filesystem::resize_file(*file, static_cast<std::uintmax_t>(endOfCache), error);
        if (error)
            return;
        auto stream = std::make_unique<std::fstream>(*file, std::ios::in | std::ios::out | std::ios::binary);
        if (!*stream)
            return;
        stream->seekp(0, std::ios::end);
        binWriter = std::move(stream);
    }
    VertexFilteredMeshInfo::WriteString(*binWriter, key);
    if (!infos) {
        binWriter->put(0);
    } else {
        // The slot count is a single byte, so at most 255 slots are written.
        const size_t count = std::min<size_t>(infos->size(), 255);
        binWriter->put(static_cast<char>(count));
        for (size_t i = 0; i < count; ++i) {
            if ((*infos)[i]) {
                (*infos)[i]->Write(*binWriter);
            } else {
                binWriter->put(0);
            }
        }
    }
    // The position moves on only after a good write. If the stream failed, it still marks the end
    // of the last good entry, and the next opening cuts the file back to there.
    if (*binWriter) {
        endOfCache = static_cast<std::int64_t>(binWriter->tellp());
        SessionReport::Count("bakes", "writtenToCache");
    }
}

void VertexBakeConfig::Load(const std::string& themeName) {
    if (currentTheme == themeName)
        return;
    // Stashing also closes the writer, which has to happen before another theme becomes current:
    // SaveMeshes uses an open writer without asking which theme it belongs to.
    StashTheme();
    if (TryUnstashTheme(themeName))
        return;
    currentTheme = themeName;
    bakedMeshes.clear();
    // 0 rather than -1 lets the first bake of a theme without a file be written from the start.
    // LoadAllMeshes raises it with each entry it accepts.
    endOfCache = 0;
    // One read of the whole file, decoded from memory.
    if (cache)
        if (const auto bytes = cache->LoadBytes(themeName + ".vfm"))
            (void)LoadAllMeshes(*bytes);
    if (!bakedMeshes.empty())
        SessionReport::Count("bakes", "readFromCache", static_cast<long>(bakedMeshes.size()));
}

bool VertexBakeConfig::LoadAllMeshes(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    try {
        while (!bytes.empty()) {
            const std::string key = VertexFilteredMeshInfo::ReadString(bytes);
            // A key with nothing after it is a cut entry. A repeated key is treated in the same
            // way, and endOfCache stays in front of it.
            if (bytes.empty() || bakedMeshes.contains(key))
                return false;
            const int count = bytes.front();
            bytes = bytes.subspan(1);
            std::optional<Meshes> meshes;
            if (count > 0) {
                meshes.emplace(static_cast<size_t>(count));
                for (auto& slot : *meshes) {
                    // An empty slot is told from a record by its first byte alone, so a record
                    // must never begin with a zero byte.
                    if (!bytes.empty() && bytes.front() == 0) {
                        bytes = bytes.subspan(1);
                        continue;
                    }
                    slot = VertexFilteredMeshInfo::ReadMesh(bytes);
                    if (!slot)
                        return false;
                }
            }
            // An entry enters the map only when all its slots were read, so a bake is never found
            // with part of its meshes.
            bakedMeshes.emplace(key, std::move(meshes));
            // What has been consumed so far: with 300 bytes in total and 168 left, the entry ends
            // at 132.
            endOfCache = static_cast<std::int64_t>(size - bytes.size());
        }
    } catch (const std::exception&) {
        // An old record, a cut string, or a record the mesh refuses: the entries before it
        // stay, and the next bake is appended over the rest.
        return false;
    }
    return true;
}

void VertexBakeConfig::Save() {
    if (!binWriter)
        return;
    binWriter->flush();
    binWriter->close();
    binWriter.reset();
}

void VertexBakeConfig::SaveAllBakes() {
    for (VertexBakeConfig* config : configs)
        if (config->binWriter)
            config->Save();
}

void VertexBakeConfig::UnloadCurrent() {
    Save();
    bakedMeshes.clear();
    currentTheme.reset();
    endOfCache = -1;
}

void VertexBakeConfig::StashTheme() {
    if (!currentTheme)
        return;
    Save();
    themeStashes[*currentTheme] = std::move(bakedMeshes);
    // A map that was moved from is valid but its content is unspecified, so it is cleared
    // explicitly.
    bakedMeshes.clear();
    currentTheme.reset();
    endOfCache = -1;
}

bool VertexBakeConfig::TryUnstashTheme(const std::string& themeName) {
    const auto it = themeStashes.find(themeName);
    if (it == themeStashes.end())
        return false;
    // This overwrites the current map, so callers stash or unload the current theme first.
    bakedMeshes = std::move(it->second);
    themeStashes.erase(it);
    currentTheme = themeName;
    // Bakes added to a theme taken from the stash stay in memory only.
    endOfCache = -1;
    return true;
}

void VertexBakeConfig::Unload(const std::optional<std::string>& unlessTheme) {
    // When the theme to keep is already current and nothing is stashed, nothing changes and its
    // writer stays open. Otherwise it goes through the stash with the rest and comes back at the
    // end, after which its new bakes are no longer written.
    if (currentTheme == unlessTheme) {
        if (themeStashes.empty())
            return;
        StashTheme();
    }
    UnloadCurrent();
    if (themeStashes.empty())
        return;
    // The names are copied because TryUnstashTheme erases from the stash, which would invalidate
    // an iterator of a loop over it.
    std::vector<std::string> names;
    for (const auto& [name, map] : themeStashes)
        names.push_back(name);
    for (const std::string& name : names) {
        // An empty `unlessTheme` equals no name, so then every stashed theme is dropped.
        if (name == unlessTheme)
            continue;
        if (TryUnstashTheme(name))
            UnloadCurrent();
    }
    if (unlessTheme)
        (void)TryUnstashTheme(*unlessTheme);
}

void VertexBakeConfig::UnloadAllBakes(const std::optional<std::string>& unlessTheme) {
    for (VertexBakeConfig* config : configs)
        config->Unload(unlessTheme);
}

void VertexBakeConfig::GetBakeSource(const engine::Material* material, int& group, int& source) const {
    const auto it = srcLookup.find(material);
    if (it == srcLookup.end()) {
        group = source = -1;
        return;
    }
    // Undoes the packing of OnEnable: 65537 gives group 1 and source 1.
    group = it->second / 65536;
    source = it->second % 65536;
}
