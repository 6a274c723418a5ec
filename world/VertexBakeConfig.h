#pragma once

#include "engine/resources/Asset.h"
#include "world/VertexChannels.h"

#include <cstdint>
#include <fstream>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

class FileCache;
class VertexFilteredMeshInfo;
namespace engine {
class Material;
class Mesh;
} // namespace engine

/// What is baked into what, and the bakes themselves: per theme a map from bake name to meshes,
/// kept in memory and appended to "<cache>/<asset name>/<cacheVersion>a/<theme>.vfm", so that
/// the next run of a theme reads its meshes back instead of baking them. Main thread only.
///
/// File: entries up to its end, each the bake name (7-bit length string), a slot count byte
/// (0: the bake produced nothing) and per slot a zero byte (empty) or a mesh record.
class VertexBakeConfig : public engine::DataAsset {
public:
    using Meshes = std::vector<std::shared_ptr<engine::Mesh>>;
    /// Bake name to meshes; no array for a bake known to produce nothing.
    using MeshMap = std::map<std::string, std::optional<Meshes>>;

    struct BakeSource {
        std::shared_ptr<engine::Material> material;
        /// Apply baked vertex lighting; multiply colours by the material colour; apply the main
        /// texture's scale and offset to the UVs.
        bool light = false;
        bool tint = false;
        bool offsetUVs = false;
        void VisitFields(engine::FieldVisitor& v);
    };
    struct BakeTarget {
        std::shared_ptr<engine::Material> material;
        bool outputColors = false;
        bool outputNormals = false;
        bool outputUVs = false;
        void VisitFields(engine::FieldVisitor& v);
    };
    struct BakeGroup {
        std::vector<BakeSource> sources;
        BakeTarget target;
        void VisitFields(engine::FieldVisitor& v);
        [[nodiscard]] VertexChannels GetOutputChannels() const;
    };

    static constexpr const char* CACHE_FORMAT = "a";

    /// Empty: bakes are never cached on disk.
    std::string cacheVersion;
    std::vector<BakeGroup> bakeGroups;

    VertexBakeConfig();
    ~VertexBakeConfig() override;
    void VisitFields(engine::FieldVisitor& v) override;
    /// Opens the cache (deleting other versions), registers the asset and indexes the sources.
    void OnEnable() override;

    /// Makes `themeName` current first when given and different; then the current theme's entry.
    /// True when the bake is known (`meshes` may then hold no array).
    [[nodiscard]] bool TryGetMeshes(const std::optional<std::string>& themeName, const std::string& bakeName,
                                    std::optional<Meshes>& meshes);
    /// As `TryGetMeshes`, without a copy: the stored entry, or null when the bake is unknown;
    /// valid until the store changes.
    [[nodiscard]] const std::optional<Meshes>* FindMeshes(const std::optional<std::string>& themeName,
                                                          const std::string& bakeName);
    /// Appends the entry to the current theme's file (failures ignored) and keeps `meshes`.
    void AddMeshes(const std::optional<std::string>& themeName, const std::string& bakeName,
                   const std::vector<std::optional<VertexFilteredMeshInfo>>* infos,
                   std::optional<Meshes> meshes);
    /// Appends one entry; `infos` null writes a count of 0.
    void SaveMeshes(const std::string& key, const std::vector<std::optional<VertexFilteredMeshInfo>>* infos);
    /// Makes a theme current: from the stash, or read from its file.
    void Load(const std::string& themeName);
    /// Reads the entries of a cache file's bytes into the current map; false at the first bad
    /// entry (earlier ones stay).
    [[nodiscard]] bool LoadAllMeshes(std::span<const std::uint8_t> bytes);
    /// Flushes and closes the open writer.
    void Save();
    [[nodiscard]] bool IsSaved() const { return !binWriter; }
    static void SaveAllBakes();
    void UnloadCurrent();
    void StashTheme();
    [[nodiscard]] bool TryUnstashTheme(const std::string& themeName);
    /// Drops the meshes of every theme but `unlessTheme`, which becomes current when it is held.
    void Unload(const std::optional<std::string>& unlessTheme);
    static void UnloadAllBakes(const std::optional<std::string>& unlessTheme);
    /// The group and source of a source material; -1 and -1 for one no source names.
    void GetBakeSource(const engine::Material* material, int& group, int& source) const;
    [[nodiscard]] const std::optional<std::string>& GetCurrentTheme() const { return currentTheme; }
    [[nodiscard]] const MeshMap* currentMeshes() const { return currentTheme ? &bakedMeshes : nullptr; }
    /// Byte position after the last complete entry of the current file; -1 unset.
    [[nodiscard]] std::int64_t endOfCacheBytes() const { return endOfCache; }
    /// The current theme's cache file, when there is a cache.
    [[nodiscard]] std::optional<std::string> CacheFile(const std::string& themeName) const;

    /// Every enabled configuration. Never destroyed: configurations held by the resource cache
    /// outlive the program's other statics and leave the set in their destructors.
    static inline std::set<VertexBakeConfig*>& configs = *new std::set<VertexBakeConfig*>();

private:
    std::unique_ptr<FileCache> cache;
    std::optional<std::string> currentTheme;
    MeshMap bakedMeshes;
    std::int64_t endOfCache = -1;
    std::unique_ptr<std::fstream> binWriter;
    std::map<std::string, MeshMap> themeStashes;
    std::map<const engine::Material*, std::int32_t> srcLookup;
};
