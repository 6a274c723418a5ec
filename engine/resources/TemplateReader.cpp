/*
 * Builds object trees from template and scene JSON. ReadObject makes one object, applies its
 * transform and layer, has ReadComponents add the components, and then calls itself for the
 * children. One JsonFieldReader serves the whole tree and gathers path references along the way;
 * they are resolved at the end, so a reference may point to an object that comes later in the
 * file. A "template" member goes back through Resources::LoadTemplate and is copied into place.
 */
#include "engine/resources/TemplateReader.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {

using nlohmann::json;

namespace {

// A root has an empty parent path, so "Cone" stays "Cone" and its child "Body" becomes
// "Cone/Body".
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// A member of the wrong kind gives the fallback just as a missing one does, so a caller that must
// reject it has to check the kind itself.
std::string StringMember(const json& node, const char* key, std::string fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

} // namespace

void TemplateReader::Fail(const std::string& path, const std::string& problem) const {
    throw LoadError(fmt::format("{}: object \"{}\": {}", file_, path, problem));
}

GameObject* TemplateReader::ReadTemplate(const json& root, const std::string& name) {
    if (!root.is_object()) Fail("", "a template is one JSON object");
    // Build under a holder that already lives in the template store, so nothing wakes.
    SceneManager& scenes = SceneManager::Get();
    GameObject* holder = GameObject::Create("(loading)");
    scenes.MoveGameObjectToScene(*holder, scenes.templateScene());
    JsonFieldReader fields(root, file_);
    GameObject* object = nullptr;
    try {
        // The name passed in overrides any "name" in the file, so a template root is called after
        // its resource.
        object = ReadObject(root, &holder->transform(), "", fields, &name);
        // Detached first, because destroying the holder would take its children along.
        object->transform().SetParent(nullptr, false);
        // Paths start below the root and leave out its name: "Body/Mesh" is looked up from the
        // root, while "" and "." are the root itself.
        fields.ResolveReferences([object](const std::string& path) -> GameObject* {
            if (path.empty() || path == ".") return object;
            Transform* found = object->transform().Find(path);
            return found ? &found->gameObject() : nullptr;
        });
    } catch (...) {
        // If ReadObject threw, `object` is still null and the unfinished tree goes with the
        // holder. Once detached, the object is no longer under the holder and has to be destroyed
        // by itself.
        if (object && object->transform().parent() == nullptr) DestroyImmediate(object);
        DestroyImmediate(holder);
        throw;
    }
    DestroyImmediate(holder);
    return object;
}

void TemplateReader::ReadScene(const json& scene) {
    if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array())
        Fail("", "a scene is an object with a \"roots\" array");
    if (auto lighting = scene.find("lighting"); lighting != scene.end()) ReadLighting(*lighting);
    JsonFieldReader fields(scene, file_);
    std::vector<GameObject*> roots;
    for (const json& node : scene["roots"]) roots.push_back(ReadObject(node, nullptr, "", fields));
    // Scene paths begin with a root's name: "Cone/Body/Mesh" looks for "Body/Mesh" below the root
    // "Cone". Without a slash, `substr` keeps the whole path as the root's name.
    fields.ResolveReferences([&roots](const std::string& path) -> GameObject* {
        const auto slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->name() != rootName) continue;
            if (slash == std::string::npos) return root;
            // Roots may share a name, so a miss under one moves on to the next root with that
            // name.
            if (Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->gameObject();
        }
        return nullptr;
    });
}

void TemplateReader::ReadLighting(const json& lighting) const {
    if (!lighting.is_object()) Fail("lighting", "the lighting block is an object");
    auto colour = [this](const json& value, const std::string& key) {
        // All elements are checked before any is converted, because a failed `get<float>()` would
        // throw the JSON library's own exception and not a `LoadError` with the file name. Three
        // numbers are enough; alpha is then 1.
        const bool numbers = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                             std::all_of(value.begin(), value.end(), [](const json& c) { return c.is_number(); });
        if (!numbers) Fail("lighting", fmt::format("\"{}\" is a colour: [r, g, b] or [r, g, b, a]", key));
        return Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                     value.size() == 4 ? value[3].get<float>() : 1.0f);
    };
    for (const auto& [key, value] : lighting.items()) {
        if (key == "ambientSkyColor") RenderSettings::ambientSkyColor = colour(value, key);
        else if (key == "ambientEquatorColor") RenderSettings::ambientEquatorColor = colour(value, key);
        else if (key == "ambientGroundColor") RenderSettings::ambientGroundColor = colour(value, key);
        else if (key == "fog" && value.is_boolean()) RenderSettings::fog = value.get<bool>();
        else if (key == "fog") Fail("lighting", "\"fog\" is true or false");
        else Fail("lighting", fmt::format("no lighting setting \"{}\"", key));
    }
}

// `forcedName` applies to this object alone; the children are read without it and take their names
// from their own nodes.
GameObject* TemplateReader::ReadObject(const json& node, Transform* parent, const std::string& parentPath,
                                       JsonFieldReader& fields, const std::string* forcedName) {
    if (!node.is_object()) Fail(parentPath, "an object is a JSON object");
    GameObject* object = nullptr;
    std::string name = StringMember(node, "name", "GameObject");
    if (auto base = node.find("template"); base != node.end()) {
        if (!base->is_string()) Fail(parentPath, "\"template\" is a resource path");
        GameObject* original = Resources::LoadTemplate(base->get<std::string>());
        if (!original) Fail(parentPath, fmt::format("no template \"{}\"", base->get<std::string>()));
        // The copy brings the original's components and children. Those listed in this node are
        // added to them, and do not replace them.
        object = Instantiate(*original, parent, false);
        // A copy without a "name" takes the original's name, not the "GameObject" default.
        name = StringMember(node, "name", original->name());
    } else {
        object = GameObject::Create(name, parent);
    }
    if (forcedName) name = *forcedName;
    object->SetName(name);
    const std::string path = ChildPath(parentPath, name);

    fields.Enter(node, fmt::format("object \"{}\"", path));
    Transform& transform = object->transform();
    // The variables start from the object's present values because Visit leaves a field alone when
    // the JSON does not name it. A template copy thus keeps its own position if only "scale" is
    // given.
    glm::vec3 position = transform.localPosition();
    glm::quat rotation = transform.localRotation();
    glm::vec3 scale = transform.localScale();
    fields.Visit("position", position);
    fields.Visit("rotation", rotation);
    fields.Visit("scale", scale);
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    transform.SetLocalScale(scale);
    bool active = object->activeSelf();
    fields.Visit("active", active);
    fields.Leave();

    if (auto layer = node.find("layer"); layer != node.end()) {
        // Accepts a number or a layer name. Any other kind, such as 2.5 or true, becomes -1, so
        // the range check below rejects it along with numbers like 32.
        int number = layer->is_number_integer() ? layer->get<int>()
                     : layer->is_string()       ? LayerMask::NameToLayer(layer->get<std::string>())
                                                : -1;
        if (number < 0 || number > 31) Fail(path, fmt::format("unknown layer {}", layer->dump()));
        object->SetLayer(number);
    }
    ReadComponents(node, *object, path, fields);
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) Fail(path, "\"children\" is an array");
        for (const json& child : *children) ReadObject(child, &transform, path, fields);
    }
    // Deactivate last, so a scene's children are built under an active parent.
    if (!active) object->SetActive(false);
    return object;
}

void TemplateReader::ReadComponents(const json& node, GameObject& object, const std::string& path,
                                    JsonFieldReader& fields) {
    auto components = node.find("components");
    if (components == node.end()) return;
    if (!components->is_array()) Fail(path, "\"components\" is an array");
    for (const json& entry : *components) {
        // An entry that is not an object gets an empty type, so it ends in the same error as one
        // without a "type".
        const std::string type = entry.is_object() ? StringMember(entry, "type", "") : "";
        if (type.empty()) Fail(path, "a component needs a \"type\"");
        const TypeRegistry::ComponentType* registered = TypeRegistry::FindComponent(type);
        if (!registered) Fail(path, fmt::format("unknown component type \"{}\"", type));
        std::unique_ptr<Component> component = registered->make();
        fields.Enter(entry, fmt::format("object \"{}\", component {}", path, type));
        // The fields are filled before the component joins the object, so AddComponent already
        // receives the file's values. Path references are still waiting for the whole tree.
        registered->visit(*component, fields);
        bool enabled = true;
        // "enabled" is read here for every component, so a type need not list it among its own
        // fields.
        fields.Visit("enabled", enabled);
        fields.Leave();
        Component* added = object.AddComponent(std::move(component));
        // Only a Behaviour can be switched off; for other components the value has no effect.
        if (auto* behaviour = dynamic_cast<Behaviour*>(added); behaviour && !enabled) behaviour->SetEnabled(false);
    }
}

} // namespace engine
