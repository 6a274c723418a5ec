/*
 * Checks scene requests when they are made, then runs them at once or at the end of a frame.
 * LoadScene may queue in pending_ and LoadSceneAsync queues in async_; ProcessLoads takes up both,
 * and a load ends in LoadNow, which builds the scene asleep, wakes it and reports it. scenes_ owns
 * the scenes, while the other scene pointers only refer to them, so a scene has to leave loaded_
 * and active_ before it is erased.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene* SceneManager::Own(std::vector<std::unique_ptr<Scene>>& scenes, std::string name, int index, bool activates) {
    scenes.push_back(std::make_unique<Scene>(std::move(name), index, activates));
    scenes.back()->loaded_ = true;
    return scenes.back().get();
}

SceneManager::SceneManager() {
    // Until the first load, objects go to an empty run-time scene.
    active_ = Own(scenes_, "", -1, true);
    loaded_.push_back(active_);
    // Neither of these two enters loaded_, so a Single load, the lookups and the scene count pass
    // them by.
    survivors_ = Own(scenes_, "DontDestroyOnLoad", -1, true);
    templates_ = Own(scenes_, "Templates", -1, false);
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Get() { return Engine::Current().scenes(); }

void SceneManager::Register(int buildIndex, std::string name, BuildFunction build) {
    // Negative values are kept out because -1 marks run-time scenes and is IndexOf's answer for no
    // match.
    if (buildIndex < 0) throw std::invalid_argument("a build index is 0 or more");
    if (builds_.count(buildIndex)) throw std::invalid_argument(fmt::format("scene build index {} is taken", buildIndex));
    if (IndexOf(name) >= 0) throw std::invalid_argument(fmt::format("scene name \"{}\" is taken", name));
    builds_[buildIndex] = Build{std::move(name), std::move(build)};
}

int SceneManager::IndexOf(std::string_view name) const {
    for (auto& [index, b] : builds_)
        if (b.name == name) return index;
    return -1;
}

// The reference stays valid when more scenes are registered, as std::map does not move its
// entries; LoadNow holds it while the build function runs.
const SceneManager::Build& SceneManager::BuildAt(int buildIndex) const {
    auto it = builds_.find(buildIndex);
    if (it == builds_.end())
        throw std::invalid_argument(fmt::format("scene build index {} is not in the build list", buildIndex));
    return it->second;
}

void SceneManager::SetActiveScene(Scene& scene) {
    if (std::find(loaded_.begin(), loaded_.end(), &scene) == loaded_.end())
        throw std::invalid_argument("only a loaded scene can be the active scene");
    active_ = &scene;
}

// The same scene can be loaded twice additively; the one loaded first is found.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (Scene* s : loaded_)
        if (s->name() == name) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (Scene* s : loaded_)
        if (s->buildIndex() == buildIndex) return s;
    return nullptr;
}

std::vector<Scene*> SceneManager::LiveScenes() const {
    std::vector<Scene*> out = loaded_;
    out.push_back(survivors_);
    return out;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    // Called for its throw: a bad index fails here rather than at the end of a frame.
    BuildAt(buildIndex);
    // A load asked while another runs (from a build function or a load event) waits for the
    // end of the next frame rather than tearing down the scene being loaded.
    if (inFrame_ || loading_) pending_.push_back({buildIndex, mode});
    else LoadNow(buildIndex, mode);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const int index = IndexOf(name);
    if (index < 0) throw std::invalid_argument(fmt::format("scene \"{}\" is not in the build list", name));
    LoadScene(index, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    BuildAt(buildIndex);
    auto op = std::make_shared<SceneLoadOperation>();
    op->buildIndex_ = buildIndex;
    op->mode_ = mode;
    async_.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const int index = IndexOf(name);
    if (index < 0) throw std::invalid_argument(fmt::format("scene \"{}\" is not in the build list", name));
    return LoadSceneAsync(index, mode);
}

void SceneManager::LoadNow(int buildIndex, LoadSceneMode mode) {
    const Build& build = BuildAt(buildIndex);
    // Puts loading_ back on every way out, exceptions included; left true, it would make loads
    // asked outside a frame wait.
    struct LoadingScope {
        bool& flag;
        bool was;
        ~LoadingScope() { flag = was; }
    } scope{loading_, loading_};
    loading_ = true;
    if (mode == LoadSceneMode::Single) {
        while (!loaded_.empty()) Unload(*loaded_.front());
    }
    // Created with activation off and made the active scene, so what the build function creates
    // lands here and sleeps until all of it exists.
    Scene* scene = Own(scenes_, build.name, buildIndex, false);
    loaded_.push_back(scene);
    Scene* previous = active_;
    active_ = scene;
    if (build.build) build.build(*scene);
    // With nothing loaded before, previous is null and the new scene stays active even in additive
    // mode.
    if (mode == LoadSceneMode::Additive && previous) active_ = previous;
    // Everything built wakes together, root by root, depth-first.
    scene->activatesObjects_ = true;
    detail::Lifecycle& lifecycle = Engine::Current().lifecycle();
    // Walks a copy of the roots, because an Awake can move its object out of the scene with
    // DontDestroyOnLoad.
    for (GameObject* root : scene->GetRootGameObjects()) lifecycle.Refresh(*root);
    sceneLoaded.Invoke(*scene, mode);
}

// The loop relies on DestroyObject taking the root out of roots_; otherwise it would not end.
void SceneManager::DestroyRoots(Scene& scene) {
    detail::Lifecycle& lifecycle = Engine::Current().lifecycle();
    while (!scene.roots_.empty()) lifecycle.DestroyObject(*scene.roots_.front());
}

void SceneManager::Unload(Scene& scene) {
    DestroyRoots(scene);
    scene.loaded_ = false;
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), &scene), loaded_.end());
    if (active_ == &scene) active_ = loaded_.empty() ? nullptr : loaded_.front();
    // The scene is off the list but still exists here, so handlers can read its name and index.
    // After the erase below the reference is dead.
    sceneUnloaded.Invoke(scene);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& u) { return u.get() == &scene; });
    scenes_.erase(it);
}

void SceneManager::ProcessLoads() {
    // Taken over as a whole first: requests made during these loads go to the emptied pending_ and
    // wait for the next call.
    auto requests = std::move(pending_);
    pending_.clear();
    for (auto& r : requests) LoadNow(r.buildIndex, r.mode);
    if (async_.empty()) return;
    // Only the front operation moves on, by one step a call: first to 0.9, in a later call to
    // activation. One that is held back therefore holds up those behind it.
    auto op = async_.front();
    if (!op->prepared_) {
        op->prepared_ = true;
        op->SetProgress(0.9f);
    } else if (op->allowSceneActivation()) {
        // Removed before loading, so a load that throws is not tried again.
        async_.erase(async_.begin());
        LoadNow(op->buildIndex_, op->mode_);
        op->Complete();
    }
}

void SceneManager::DontDestroyOnLoad(GameObject& go) {
    GameObject& root = go.transform().root().gameObject();
    if (root.scene_ == survivors_ || root.scene_ == templates_) return;
    MoveGameObjectToScene(root, *survivors_);
}

void SceneManager::MoveGameObjectToScene(GameObject& go, Scene& scene) {
    if (go.transform().parent()) throw std::invalid_argument("only a root object can move to another scene");
    if (go.scene_ == &scene) return;
    std::unique_ptr<GameObject> owned = go.transform().TakeFromOwner();
    go.scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
    // Comes last, when the object belongs to the new scene, whose activatesObjects_ may differ
    // from the old one's.
    Engine::Current().lifecycle().Refresh(go);
}

void SceneManager::UnloadEverything() {
    pending_.clear();
    async_.clear();
    while (!loaded_.empty()) Unload(*loaded_.front());
    // The engine's own two scenes stay, empty, so that tearing down twice is harmless.
    DestroyRoots(*survivors_);
    DestroyRoots(*templates_);
}

} // namespace engine
