/*
 * Finds files under the resource root, turns them into assets, data objects or templates, and
 * remembers the results in one process-wide state without locks. Paths are normalised before they
 * become cache keys or file names. LoadAs hands data assets to LoadData and tries the registered
 * loaders for other types, while LoadTemplate uses TemplateReader, which comes back to
 * LoadTemplate for nested templates. Only successful loads are remembered, so a missing or broken
 * file is tried again on the next request.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/TemplateReader.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::string_view kTemplateExtension = ".prefab.json";
constexpr std::string_view kSceneExtension = ".scene.json";
constexpr std::string_view kDataExtension = ".json";

struct State {
    fs::path root;
    // A type's extensions are tried in the order they were registered, and the first that yields
    // an asset wins.
    std::map<std::type_index, std::vector<std::pair<std::string, Resources::Loader>>> loaders;
    // The type is part of the key, so one path can hold a separate asset for each type requested.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> assets;
    // Keyed by path alone, so requests through a base type and a derived type share one object.
    std::map<std::string, std::shared_ptr<DataAsset>> data;
    std::unordered_map<std::string, Ref<GameObject>> templates;
    // Paths being read at this moment, outer templates included; meeting one again means a cycle.
    std::set<std::string> templatesLoading;
};

State& S() {
    static State state;
    return state;
}

fs::path DefaultRoot() {
    if (const char* dir = std::getenv("ZS_CONTENT_DIR"); dir && *dir) return dir;
    // The binaries live in <source>/build/<preset>/bin.
    std::error_code error;
    // On Linux this link names the running binary. If it cannot be read, the current directory
    // serves as the base instead.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Four steps up from the binary: /src/build/debug/bin/game gives bin, debug, build and
        // then /src, so the result is /src/content.
        const fs::path content = exe.parent_path().parent_path().parent_path().parent_path() / "content";
        if (fs::is_directory(content, error)) return content;
    }
    return fs::current_path(error) / "content";
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Cone.prefab.json" -> ".prefab.json"; "rules.txt" -> ".txt".
std::string KindExtension(const fs::path& file) {
    const std::string name = file.filename().string();
    // The compound endings are tested first because `extension()` would give just ".json" for all
    // of them. The strict size test keeps a file called only ".prefab.json" from becoming a
    // template with an empty name.
    for (std::string_view compound : {kTemplateExtension, kSceneExtension})
        if (name.size() > compound.size() && name.ends_with(compound)) return std::string(compound);
    return file.extension().string();
}

// Resource paths of the files with `extension` under `folder`, sorted by name.
std::vector<std::string> ListFolder(std::string_view folder, std::string_view extension) {
    std::vector<std::string> paths;
    const std::string base = Resources::Normalise(folder);
    const fs::path dir = Resources::root() / base;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return paths;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Comparing the whole kind keeps "x.prefab.json" out of a listing of ".json" data files.
        if (!it->is_regular_file() || KindExtension(it->path()) != extension) continue;
        // Relative to the root rather than to `folder`, so the result can be passed straight back
        // to a load: "a/b.json" has 8 characters, and dropping 5 leaves "a/b".
        std::string relative = fs::relative(it->path(), Resources::root()).generic_string();
        relative.resize(relative.size() - extension.size());
        paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string StemOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the object from the file's "$type" if it has one, else from the requested type. A "$type"
// may name a derived class; `Load` then casts the result to what the caller asked for.
std::shared_ptr<DataAsset> LoadData(const std::string& path, std::type_index requested) {
    State& s = S();
    if (auto it = s.data.find(path); it != s.data.end()) return it->second;
    const fs::path file = Resources::FileFor(path, kDataExtension);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return nullptr;
    const json document = Resources::ReadJson(file);
    if (!document.is_object()) throw LoadError(fmt::format("{}: a data asset is one JSON object", file.string()));
    const TypeRegistry::AssetType* type = nullptr;
    if (auto named = document.find("$type"); named != document.end()) {
        if (!named->is_string()) throw LoadError(fmt::format("{}: \"$type\" is a type name", file.string()));
        type = TypeRegistry::FindAsset(named->get<std::string>());
        if (!type) throw LoadError(fmt::format("{}: unknown asset type \"{}\"", file.string(), named->get<std::string>()));
    } else {
        type = TypeRegistry::FindAsset(requested);
        if (!type) return nullptr;  // a type that was never registered cannot come from a file
    }
    std::shared_ptr<DataAsset> asset = type->make();
    asset->SetName(StemOf(path));
    JsonFieldReader reader(document, file.string());
    asset->VisitFields(reader);
    // A data asset has no object tree to search, so any path reference in it fails here with a
    // `LoadError`.
    reader.ResolveReferences([](const std::string&) -> GameObject* { return nullptr; });
    // Runs after the fields are filled, so the asset sees its loaded values. Cached assets are
    // returned earlier and are not enabled again.
    asset->OnEnable();
    s.data.emplace(path, asset);
    return asset;
}

} // namespace

const fs::path& Resources::root() {
    State& s = S();
    if (s.root.empty()) s.root = DefaultRoot();
    return s.root;
}

// Results from the old root are forgotten, but registered loaders stay. Assets that callers still
// hold live on through their own shared pointers.
void Resources::SetRoot(fs::path root) {
    State& s = S();
    s.root = std::move(root);
    s.assets.clear();
    s.data.clear();
    s.templates.clear();
}

json Resources::ReadJson(const fs::path& file) {
    std::error_code error;
    // The null pointer becomes a JSON null, so callers tell a missing file by `is_null()` or by a
    // failed `is_object()`.
    if (!fs::is_regular_file(file, error)) return nullptr;
    try {
        return json::parse(ReadFile(file));
    } catch (const json::exception& e) {
        throw LoadError(fmt::format("{}: malformed JSON: {}", file.string(), e.what()));
    }
}

std::string Resources::Normalise(std::string_view path) {
    std::string out;
    for (char c : path) {
        // Skips a leading slash and any slash after another, so "/Zorbi//Cone/" becomes
        // "Zorbi/Cone/". At most one trailing slash can be left, which is why a single `pop_back`
        // below is enough.
        if (c == '/' && (out.empty() || out.back() == '/')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

fs::path Resources::FileFor(std::string_view path, std::string_view extension) {
    return root() / (Normalise(path) + std::string(extension));
}

void Resources::RegisterLoader(std::type_index type, std::string extension, Loader loader) {
    // Adds to the list and replaces nothing, so an earlier loader for the same extension is still
    // tried first.
    S().loaders[type].emplace_back(std::move(extension), std::move(loader));
}

std::shared_ptr<Asset> Resources::LoadAs(std::string_view rawPath, std::type_index type, AssetKind kind) {
    const std::string path = Normalise(rawPath);
    if (kind == AssetKind::Data) return LoadData(path, type);
    State& s = S();
    const auto key = std::make_pair(path, type);
    if (auto it = s.assets.find(key); it != s.assets.end()) return it->second;
    // The built-in text loaders are added on the first text request, and only if no loader for
    // TextAsset was registered before. Their order decides between files of the same name: "a.txt"
    // is chosen over "a.json".
    if (type == typeid(TextAsset) && !s.loaders.contains(type)) {
        for (const char* extension : {".txt", ".json", ".bytes", ".csv"})
            RegisterLoader<TextAsset>(extension, [](const fs::path& file) {
                return std::make_shared<TextAsset>(ReadFile(file));
            });
    }
    auto loaders = s.loaders.find(type);
    if (loaders == s.loaders.end()) return nullptr;
    for (const auto& [extension, loader] : loaders->second) {
        const fs::path file = FileFor(path, extension);
        std::error_code error;
        if (!fs::is_regular_file(file, error)) continue;
        std::shared_ptr<Asset> asset = loader(file);
        // A loader may decline a file by returning null; the next extension then gets its turn.
        if (!asset) continue;
        asset->SetName(StemOf(path));
        s.assets.emplace(key, asset);
        return asset;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAllAs(std::string_view folder, std::type_index type,
                                                        AssetKind kind) {
    std::vector<std::shared_ptr<Asset>> out;
    std::set<std::string> seen;
    std::vector<std::string> extensions;
    if (kind == AssetKind::Data) {
        extensions.emplace_back(kDataExtension);
    } else {
        LoadAs("", type, kind);  // registers the built-in loaders on first use
        if (auto loaders = S().loaders.find(type); loaders != S().loaders.end())
            for (const auto& entry : loaders->second) extensions.push_back(entry.first);
    }
    std::vector<std::string> paths;
    for (const std::string& extension : extensions)
        for (std::string& path : ListFolder(folder, extension))
            if (seen.insert(path).second) paths.push_back(std::move(path));
    // Each extension's list is sorted by itself, but joined together they are not.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        if (auto asset = LoadAs(path, type, kind)) out.push_back(std::move(asset));
    return out;
}

GameObject* Resources::LoadTemplate(std::string_view rawPath) {
    const std::string path = Normalise(rawPath);
    State& s = S();
    // The reference is tested as well as the entry: one that no longer points at an object leads
    // to a fresh read.
    if (auto it = s.templates.find(path); it != s.templates.end() && it->second) return it->second.get();
    const fs::path file = FileFor(path, kTemplateExtension);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return nullptr;
    // A failed insert means an outer call is still reading this path, as when Cone has a child
    // whose "template" is Cone.
    if (!s.templatesLoading.insert(path).second)
        throw LoadError(fmt::format("{}: the template contains itself", file.string()));
    GameObject* root = nullptr;
    try {
        root = TemplateReader(file.string()).ReadTemplate(Resources::ReadJson(file), StemOf(path));
    } catch (...) {
        // Without this, a second attempt after a failed read would be reported as a template that
        // contains itself.
        s.templatesLoading.erase(path);
        throw;
    }
    s.templatesLoading.erase(path);
    s.templates[path] = root;
    return root;
}

std::vector<GameObject*> Resources::LoadAllTemplates(std::string_view folder) {
    std::vector<GameObject*> out;
    for (const std::string& path : ListFolder(folder, kTemplateExtension))
        if (GameObject* root = LoadTemplate(path)) out.push_back(root);
    return out;
}

// A use count of 1 is the cache's own pointer. Loaded assets are swept before data assets, so a
// text held only by an unused data asset goes on the next call. Templates are not touched.
int Resources::UnloadUnusedAssets() {
    State& s = S();
    int count = 0;
    auto drop = [&count](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.use_count() == 1) {
                it = map.erase(it);
                ++count;
            } else {
                ++it;
            }
        }
    };
    drop(s.assets);
    drop(s.data);
    return count;
}

void Resources::Defer(std::function<void()> work) {
    if (!Engine::Exists()) {
        work();
        return;
    }
    // A one-shot hook per request; the frame runs a copy of its hooks, so removing it inside is safe.
    Engine& engine = Engine::Current();
    // The hook needs its own id, which is known only once AddHook returns, so both sides share it
    // through a pointer.
    auto id = std::make_shared<int>(0);
    *id = engine.AddHook(FramePhase::PollInput, [id, work = std::move(work)] {
        // Removed before the work runs, so work that throws is not repeated on the next frame.
        Engine::Current().RemoveHook(*id);
        work();
    });
}

} // namespace engine
