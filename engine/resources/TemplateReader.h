#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Transform;
class JsonFieldReader;

/// Builds object trees from the template and scene format (content/README.md):
///
///     { "name": "Cone", "layer": "Default", "active": true,
///       "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
///       "template": "Zorbi/Props/Base",          // optional: start from a copy of a template
///       "components": [ { "type": "BoxCollider", "enabled": true, "size": [1, 1, 1] } ],
///       "children": [ { ... } ] }
///
/// A scene file is { "roots": [ ... ] }, with an optional "lighting" block, the scene's own
/// light settings applied when it is built (a scene without one keeps what is set):
///
///     "lighting": { "ambientSkyColor": [r, g, b], "ambientEquatorColor": [r, g, b],
///                   "ambientGroundColor": [r, g, b], "fog": false }
///
/// Throws `LoadError` naming the file, the object path and the field.
class TemplateReader {
public:
    explicit TemplateReader(std::string file) : file_(std::move(file)) {}

    /// A template named `name` (its file's name, whatever the file says): the tree is built
    /// inside the engine's template store, where it never wakes.
    GameObject* ReadTemplate(const nlohmann::json& root, const std::string& name);
    /// The roots of a scene, into the active scene (the scene being built).
    void ReadScene(const nlohmann::json& scene);

private:
    GameObject* ReadObject(const nlohmann::json& node, Transform* parent, const std::string& path,
                           JsonFieldReader& fields, const std::string* forcedName = nullptr);
    void ReadComponents(const nlohmann::json& node, GameObject& object, const std::string& path,
                        JsonFieldReader& fields);
    void ReadLighting(const nlohmann::json& lighting) const;
    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const;

    std::string file_;
};

} // namespace engine
