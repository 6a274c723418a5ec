#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;
class GameObject;
struct Color;

/// One reference field (`Ref<GameObject>` or `Ref<SomeComponent>`), whatever its static type.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    [[nodiscard]] virtual Object* Get() const = 0;
    /// Points the field at `target` (for a component field: the first component of the field's
    /// type on it). False when `target` has no such component; the field is then unchanged.
    virtual bool SetFromObject(GameObject& target) = 0;
    /// Points the field at `target`, which is of the field's type or null.
    virtual void Set(Object* target) = 0;
    /// A copy that refers to the same field, for a visitor that resolves references later.
    [[nodiscard]] virtual std::unique_ptr<RefSlot> Copy() const = 0;
};

/// One asset field (`std::shared_ptr<SomeAsset>`), whatever its static type.
class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    /// Loads the resource at `path` into the field. False when it is missing or of another type.
    virtual bool Load(const std::string& path) = 0;
};

/// Walks the serialised fields of a component, a data asset or a nested struct. A type lists
/// its fields once, in `void VisitFields(FieldVisitor&)`, through `engine::Field` (Fields.h);
/// the same list then serves loading from JSON, remapping references after a clone, and tests.
///
/// Readers leave a field untouched when the source has no value for it, so defaults stay.
/// An empty name addresses the current array element.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& value) = 0;
    virtual void Visit(std::string_view name, std::int32_t& value) = 0;
    virtual void Visit(std::string_view name, std::int64_t& value) = 0;
    virtual void Visit(std::string_view name, float& value) = 0;
    virtual void Visit(std::string_view name, double& value) = 0;
    virtual void Visit(std::string_view name, std::string& value) = 0;
    virtual void Visit(std::string_view name, glm::vec2& value) = 0;
    virtual void Visit(std::string_view name, glm::vec3& value) = 0;
    virtual void Visit(std::string_view name, glm::vec4& value) = 0;
    /// Written as Euler degrees [x, y, z] or as a quaternion [x, y, z, w].
    virtual void Visit(std::string_view name, glm::quat& value) = 0;
    virtual void Visit(std::string_view name, Color& value) = 0;
    virtual void VisitRef(std::string_view name, RefSlot& slot) = 0;
    virtual void VisitAsset(std::string_view name, AssetSlot& slot) = 0;

    /// Enters a nested struct; false when there is none to visit (its fields are then skipped).
    virtual bool BeginStruct(std::string_view name) = 0;
    virtual void EndStruct() = 0;
    /// Enters an array; a reader sets `size` to the number of elements it holds. False when
    /// there is none (the array is then unchanged and EndArray is not called).
    virtual bool BeginArray(std::string_view name, std::size_t& size) = 0;
    virtual void BeginElement(std::size_t index) = 0;
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;
};

/// A visitor that only cares about references: every other field is passed over.
class RefVisitor : public FieldVisitor {
public:
    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, std::int32_t&) override {}
    void Visit(std::string_view, std::int64_t&) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, double&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, glm::vec2&) override {}
    void Visit(std::string_view, glm::vec3&) override {}
    void Visit(std::string_view, glm::vec4&) override {}
    void Visit(std::string_view, glm::quat&) override {}
    void Visit(std::string_view, Color&) override {}
    void VisitAsset(std::string_view, AssetSlot&) override {}
    bool BeginStruct(std::string_view) override { return true; }
    void EndStruct() override {}
    bool BeginArray(std::string_view, std::size_t&) override { return true; }
    void BeginElement(std::size_t) override {}
    void EndElement() override {}
    void EndArray() override {}
};

} // namespace engine
