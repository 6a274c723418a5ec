#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
class GameObject;
class Transform;

/// Deep-copies `original` (a scene object or a template) with its components, fields and
/// children. The copy is named "<name> (Clone)"; its children keep their names. Placed at the
/// root of the active scene with the original's world pose, or under `parent`: with
/// `instantiateInWorldSpace` at the original's world pose, otherwise at its local pose relative
/// to the parent. The whole copy wakes (Awake, OnEnable, depth-first) before this returns.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
/// The same, at a world position and rotation.
GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
/// Clones the component's whole object and returns the copy's matching component.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool instantiateInWorldSpace = false);

/// Destroys an object (with its children) or a component at the end of the frame, or after
/// `delaySeconds` of scaled time. References read null once it is gone.
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component, float delaySeconds = 0.0f);
/// Destroys at once. Throws std::logic_error while lifecycle calls run (use Destroy there).
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
/// Moves the object's root to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

namespace detail {
/// The copy's component at the same place as `component` in its original tree.
Component* MatchingComponent(const Component& component, GameObject& copy);
}

template <class T>
T* Instantiate(const T& component, Transform* parent, bool instantiateInWorldSpace) {
    GameObject* copy = Instantiate(component.gameObject(), parent, instantiateInWorldSpace);
    return static_cast<T*>(detail::MatchingComponent(component, *copy));
}

} // namespace engine
