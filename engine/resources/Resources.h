#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Asset.h"
#include "engine/routines/AsyncOperation.h"

namespace engine {

class GameObject;

/// A resource load started by `Resources::LoadAsync`; `asset` is set once `isDone`.
template <class T>
class ResourceRequest final : public AsyncOperation {
public:
    [[nodiscard]] const std::shared_ptr<T>& asset() const { return asset_; }

private:
    friend class Resources;
    std::shared_ptr<T> asset_;
};

/// The resources under the resource root (content/). A resource is named by its path under the
/// root without extension ("Zorbi/GameSettings", "Common/Translation/en"); the requested type
/// and the file's extension decide how it loads (content/README.md). A missing resource is a
/// null result, never an exception; a file that exists but cannot be read as its type throws
/// `LoadError`. Loaded assets are cached per path and type until `UnloadUnusedAssets`.
/// Main thread only.
class Resources {
public:
    /// A loader for one kind of asset from one file extension (".png", ".wav"...).
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    /// The root folder. Defaults to $ZS_CONTENT_DIR, else the `content` folder of the source
    /// tree the running binary was built from, else ./content.
    [[nodiscard]] static const std::filesystem::path& root();
    static void SetRoot(std::filesystem::path root);

    /// The asset of type T at `path`, or null when there is none.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAs(path, typeid(T), Kind<T>()));
    }
    /// Every asset of type T in `folder` and its sub-folders, in name order.
    template <class T>
    [[nodiscard]] static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& asset : LoadAllAs(folder, typeid(T), Kind<T>()))
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) out.push_back(std::move(typed));
        return out;
    }
    /// Starts a load that completes at the start of a later frame (at once without an engine).
    template <class T>
    [[nodiscard]] static std::shared_ptr<ResourceRequest<T>> LoadAsync(std::string_view path) {
        auto request = std::make_shared<ResourceRequest<T>>();
        Defer([request, path = std::string(path)] {
            request->asset_ = Load<T>(path);
            request->Complete();
        });
        return request;
    }

    /// The template (`.prefab.json`) at `path`: an inactive object tree that `Instantiate`
    /// copies. Templates stay loaded for the life of the engine. Null when there is none.
    [[nodiscard]] static GameObject* LoadTemplate(std::string_view path);
    /// Every template in `folder` and its sub-folders, in name order.
    [[nodiscard]] static std::vector<GameObject*> LoadAllTemplates(std::string_view folder);

    /// Forgets every cached asset that nothing else holds; returns how many.
    static int UnloadUnusedAssets();

    /// Registers how assets of type T load from files ending in `extension`.
    template <class T>
    static void RegisterLoader(std::string extension, Loader loader) {
        RegisterLoader(typeid(T), std::move(extension), std::move(loader));
    }

    /// The file for `path` with `extension`, whether or not it exists.
    [[nodiscard]] static std::filesystem::path FileFor(std::string_view path, std::string_view extension);
    /// Parses a JSON file; null when it does not exist. Throws `LoadError` naming the file when
    /// it is malformed.
    [[nodiscard]] static nlohmann::json ReadJson(const std::filesystem::path& file);
    /// A resource path in canonical form: no leading, trailing or doubled '/'.
    [[nodiscard]] static std::string Normalise(std::string_view path);

private:
    enum class AssetKind { Loaded, Data };
    template <class T>
    static constexpr AssetKind Kind() {
        return std::is_base_of_v<DataAsset, T> ? AssetKind::Data : AssetKind::Loaded;
    }
    static std::shared_ptr<Asset> LoadAs(std::string_view path, std::type_index type, AssetKind kind);
    static std::vector<std::shared_ptr<Asset>> LoadAllAs(std::string_view folder, std::type_index type,
                                                         AssetKind kind);
    static void RegisterLoader(std::type_index type, std::string extension, Loader loader);
    static void Defer(std::function<void()> work);
};

} // namespace engine
