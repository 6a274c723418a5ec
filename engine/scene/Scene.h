#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
namespace detail {
class Lifecycle;
struct Instantiator;
}

/// A loaded scene: the roots of an object hierarchy, in order. Scenes are owned by the
/// `SceneManager`; a `Scene&` is valid until the scene is unloaded.
class Scene {
public:
    Scene(std::string name, int buildIndex, bool activatesObjects);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    /// Index in the build list; -1 for scenes made at run time.
    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] std::size_t rootCount() const { return roots_.size(); }
    /// The root objects in order.
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class detail::Lifecycle;
    friend struct detail::Instantiator;

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool activatesObjects_;  // false while the scene is built, and always for the template store
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace engine
