/*
 * Builds scene objects, links them into the tree and looks them up again. Both Create overloads
 * store the new object under its owner before they ask the lifecycle to refresh it, and SetActive
 * refreshes once its flag has changed, so a refresh works from finished links. Ownership runs
 * downward through unique_ptr; the parent, scene and transform pointers are plain links that own
 * nothing.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    // The transform goes in first and so takes index 0, which the destructor and the cloning code
    // count on. transform_ is a plain pointer to that owned component.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->Attach(this);
    components_.reserve(3);  // the transform and, nearly always, one or two more (a mesh's filter and renderer)
    components_.push_back(std::move(t));
}

// The loop stops at one component, so the transform outlives the others and goes with the vector
// itself.
GameObject::~GameObject() {
    // Children first, then our components, in reverse order of creation.
    transform_->children_.clear();
    while (components_.size() > 1) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    if (!parent) return Create(std::move(name), Engine::Current().scenes().GetActiveScene());
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->transform_->parent_ = parent;
    parent->children_.push_back(std::move(owned));
    Engine::Current().lifecycle().Refresh(*go);
    return go;
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
    Engine::Current().lifecycle().Refresh(*go);
    return go;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    const auto slash = nameOrPath.find('/');
    // "Global/Audio" gives slash 6 and first "Global"; the rest, "Audio", is looked up below that
    // root.
    const std::string_view first = nameOrPath.substr(0, slash);
    for (Scene* scene : Engine::Current().scenes().LiveScenes()) {
        for (auto& root : scene->roots_) {
            if (!root->activeInHierarchy_) continue;
            GameObject* found = nullptr;
            if (slash == std::string_view::npos) {
                root->VisitPreorder(false, [&](const GameObject& go) {
                    // Returning true stops the descent below one object but not the visit to its
                    // siblings, so the test of found keeps the first match from being overwritten.
                    if (!found && go.name_ == nameOrPath) found = const_cast<GameObject*>(&go);
                    return found != nullptr;
                });
            } else if (root->name_ == first) {
                Transform* t = root->transform_->Find(nameOrPath.substr(slash + 1));
                // Transform::Find also returns inactive children, hence the check here; after a
                // miss the search goes on with the next root.
                if (t && t->gameObject().activeInHierarchy_) found = &t->gameObject();
            }
            if (found) return found;
        }
    }
    return nullptr;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("a layer is 0 to 31");
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine::Current().lifecycle().Refresh(*this);
}

Scene* GameObject::scene() const {
    // Climbs to the root, the one object of a tree that carries scene_.
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().scene_;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument("AddComponent needs a component");
    // Transform is final: its exact type is the whole test.
    if (typeid(*component) == typeid(Transform)) throw std::invalid_argument("an object has exactly one Transform");
    return Adopt(std::move(component));
}

Component* GameObject::Adopt(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Attached and stored before the lifecycle hears of it, so an Awake run from there already
    // finds the component on its object.
    c->Attach(this);
    components_.push_back(std::move(component));
    Engine::Current().lifecycle().ComponentAdded(*c);
    return c;
}

int GameObject::SendMessage(std::string_view method, const std::string& text) {
    Ref<GameObject> self(this);
    detail::Lifecycle::CallScope scope(Engine::Current().lifecycle());
    int handled = 0;
    // Goes by index because a handler may add a component, and the growing vector may move its
    // storage. The size is read afresh on each turn, so the newcomer gets the message too.
    for (std::size_t i = 0; i < components_.size() && self; ++i)
        if (components_[i]->ReceiveMessage(method, text)) ++handled;
    return handled;
}

} // namespace engine
