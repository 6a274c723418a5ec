#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routines/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace engine {

class GameObject;
class Engine;

enum class LoadSceneMode { Single, Additive };

/// A scene load started by `LoadSceneAsync`.
class SceneLoadOperation final : public AsyncOperation {
private:
    friend class SceneManager;
    int buildIndex_ = -1;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    bool prepared_ = false;
};

/// The scenes: the build list (index, name and how each is built), the loaded scenes, the
/// active scene (where new objects go), the scene that survives loads and the template store.
/// Reached through `SceneManager::Get()` on the main thread.
class SceneManager {
public:
    /// Fills a freshly made scene with its objects. Objects made here activate together
    /// (Awake, OnEnable, depth-first) once the function returns.
    using BuildFunction = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();
    [[nodiscard]] static SceneManager& Get();

    /// Adds a scene to the build list. Throws std::invalid_argument for a taken index or name.
    void Register(int buildIndex, std::string name, BuildFunction build);
    [[nodiscard]] int sceneCountInBuildSettings() const { return static_cast<int>(builds_.size()); }

    /// The scene new objects go to.
    [[nodiscard]] Scene& GetActiveScene() const { return *active_; }
    /// Throws std::invalid_argument for a scene that is not loaded.
    void SetActiveScene(Scene& scene);
    /// Loaded scenes in load order, without the survive-loads scene and the template store.
    [[nodiscard]] std::size_t sceneCount() const { return loaded_.size(); }
    [[nodiscard]] Scene& GetSceneAt(std::size_t index) const { return *loaded_.at(index); }
    [[nodiscard]] Scene* GetSceneByName(std::string_view name) const;
    [[nodiscard]] Scene* GetSceneByBuildIndex(int buildIndex) const;

    /// Loads a scene from the build list. Outside a frame it loads at once; during a frame at
    /// the end of it, after the destroys; during another load (its build or its events) at the
    /// end of the next frame. Single unloads every loaded scene first. Throws
    /// std::invalid_argument for an index or name that is not in the build list.
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads over later frames: at the end of the next frame the load reaches 0.9; it activates
    /// at the end of a later frame once `allowSceneActivation` is true. Loads run one at a time,
    /// in the order asked.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    /// After a scene's objects have woken (Awake, OnEnable), before their Start.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    /// After a scene's objects were destroyed.
    Event<Scene&> sceneUnloaded;

    /// Moves `go`'s root object to the scene that survives every load.
    void DontDestroyOnLoad(GameObject& go);
    /// Moves a root object to another loaded scene. Throws std::invalid_argument for a child.
    void MoveGameObjectToScene(GameObject& go, Scene& scene);
    [[nodiscard]] Scene& dontDestroyOnLoadScene() const { return *survivors_; }
    /// Holds templates: objects that never activate and that `Instantiate` copies.
    [[nodiscard]] Scene& templateScene() const { return *templates_; }

    /// The loaded scenes and the survive-loads scene, for searches and broadcasts.
    [[nodiscard]] std::vector<Scene*> LiveScenes() const;

private:
    friend class Engine;
    struct Build {
        std::string name;
        BuildFunction build;
    };
    struct Request {
        int buildIndex;
        LoadSceneMode mode;
    };
    static Scene* Own(std::vector<std::unique_ptr<Scene>>& scenes, std::string name, int index, bool activates);
    int IndexOf(std::string_view name) const;
    const Build& BuildAt(int buildIndex) const;
    void LoadNow(int buildIndex, LoadSceneMode mode);
    void Unload(Scene& scene);
    static void DestroyRoots(Scene& scene);
    /// End of frame: pending loads, then one step of the first asynchronous load.
    void ProcessLoads();
    void UnloadEverything();

    std::map<int, Build> builds_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // owns every scene
    std::vector<Scene*> loaded_;
    Scene* active_ = nullptr;
    Scene* survivors_ = nullptr;
    Scene* templates_ = nullptr;
    std::vector<Request> pending_;
    std::vector<std::shared_ptr<SceneLoadOperation>> async_;
    bool inFrame_ = false;
    bool loading_ = false;
};

} // namespace engine
