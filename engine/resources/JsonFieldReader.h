#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/FieldVisitor.h"

namespace engine {

/// Reads fields from a JSON object. Members the type does not visit are ignored; fields the
/// JSON does not name keep their values. A value of the wrong kind throws `LoadError` naming
/// the file, the place in it (`SetPlace`) and the field.
///
/// References: a string is a path inside the template or scene being read ("Body/Mesh", ""
/// for its root), resolved by `ResolveReferences` once every object exists; an object
/// {"template": "Zorbi/Props/Cone"} is a template, loaded at once. An asset field is its
/// resource path.
class JsonFieldReader final : public FieldVisitor {
public:
    /// Finds an object by a reference path; null when nothing has that path.
    using PathLookup = std::function<GameObject*(const std::string& path)>;

    JsonFieldReader(const nlohmann::json& object, std::string file);

    /// Reads the next fields from `object`, a place in the same file named `place` in messages
    /// ("object Cone/Body, component BoxCollider"), until `Leave`.
    void Enter(const nlohmann::json& object, std::string place);
    void Leave();
    /// Points every path reference read so far at its object. Throws `LoadError` for a path
    /// that names nothing or an object without the referenced component.
    void ResolveReferences(const PathLookup& lookup);

    void Visit(std::string_view name, bool& value) override;
    void Visit(std::string_view name, std::int32_t& value) override;
    void Visit(std::string_view name, std::int64_t& value) override;
    void Visit(std::string_view name, float& value) override;
    void Visit(std::string_view name, double& value) override;
    void Visit(std::string_view name, std::string& value) override;
    void Visit(std::string_view name, glm::vec2& value) override;
    void Visit(std::string_view name, glm::vec3& value) override;
    void Visit(std::string_view name, glm::vec4& value) override;
    void Visit(std::string_view name, glm::quat& value) override;
    void Visit(std::string_view name, Color& value) override;
    void VisitRef(std::string_view name, RefSlot& slot) override;
    void VisitAsset(std::string_view name, AssetSlot& slot) override;
    bool BeginStruct(std::string_view name) override;
    void EndStruct() override;
    bool BeginArray(std::string_view name, std::size_t& size) override;
    void BeginElement(std::size_t index) override;
    void EndElement() override;
    void EndArray() override;

    /// Throws the reader's `LoadError` for `field` with `problem`.
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;

private:
    struct PendingRef {
        std::unique_ptr<RefSlot> slot;
        std::string path;
        std::string place;
        std::string field;
    };
    /// The value named `name` in the current node (the node itself for an empty name), or null.
    const nlohmann::json* Find(std::string_view name) const;
    std::string FieldPath(std::string_view name) const;
    template <int N, class Vec>
    void ReadFloats(std::string_view name, Vec& value);

    std::string file_;
    std::string place_;
    std::vector<std::string> places_;  // the places of the objects Enter left
    std::vector<const nlohmann::json*> nodes_;
    std::vector<std::string> names_;  // the field path to the current node, for messages
    std::vector<PendingRef> pending_;
};

} // namespace engine
