/*
 * Fills fields from a JSON tree. `nodes_` is the stack of JSON values being read, its top the
 * current one, and `names_` runs beside it to give errors a full field path. A missing field is
 * left alone, while a wrong type throws through `Fail`. References given as path strings are only
 * collected during the visit; `ResolveReferences` must run afterwards, when the objects they name
 * can be looked up.
 */
#include "engine/resources/JsonFieldReader.h"

#include <fmt/format.h>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"

namespace engine {

using nlohmann::json;

// Only the address of `object` is kept, so the JSON must outlive the reading.
JsonFieldReader::JsonFieldReader(const json& object, std::string file) : file_(std::move(file)) {
    nodes_.push_back(&object);
}

// Switches to another object and sets the place named in errors, saving the previous one. Each
// call needs a matching `Leave`, which restores both.
void JsonFieldReader::Enter(const json& object, std::string place) {
    nodes_.push_back(&object);
    places_.push_back(std::move(place_));
    place_ = std::move(place);
}

void JsonFieldReader::Leave() {
    nodes_.pop_back();
    place_ = std::move(places_.back());
    places_.pop_back();
}

// Always throws, so callers rely on it not returning and go on without an else. A message reads
// like `a.json: Door: field "items[2].name": expected a string`; without a place, that part and
// its colon drop out.
void JsonFieldReader::Fail(std::string_view field, std::string_view problem) const {
    throw LoadError(fmt::format("{}: {}{}field \"{}\": {}", file_, place_, place_.empty() ? "" : ": ",
                                FieldPath(field), problem));
}

// Joins names with dots but attaches indices directly: `items`, `[2]` and the name `pos` give
// `items[2].pos`. Empty parts come from structs visited as array elements and are skipped.
std::string JsonFieldReader::FieldPath(std::string_view name) const {
    std::string path;
    for (const std::string& part : names_) {
        if (part.empty()) continue;
        if (!path.empty() && part.front() != '[') path += '.';
        path += part;
    }
    if (!name.empty()) {
        if (!path.empty()) path += '.';
        path += name;
    }
    return path;
}

// Null means that the field is absent. A field written as JSON `null` is found, so scalars reject
// it, while references and assets treat it as no value.
const json* JsonFieldReader::Find(std::string_view name) const {
    const json* node = nodes_.back();
    if (name.empty()) return node;
    if (!node->is_object()) return nullptr;
    auto it = node->find(name);
    return it == node->end() ? nullptr : &*it;
}

void JsonFieldReader::Visit(std::string_view name, bool& value) {
    if (const json* v = Find(name)) {
        if (!v->is_boolean()) Fail(name, "expected true or false");
        value = v->get<bool>();
    }
}

void JsonFieldReader::Visit(std::string_view name, std::int32_t& value) {
    // Starting from the current value lets a missing field pass through unchanged. Reading in 64
    // bits first means that 3000000000 is reported instead of wrapping.
    std::int64_t wide = value;
    Visit(name, wide);
    if (wide < INT32_MIN || wide > INT32_MAX) Fail(name, "the number does not fit in 32 bits");
    value = static_cast<std::int32_t>(wide);
}

void JsonFieldReader::Visit(std::string_view name, std::int64_t& value) {
    if (const json* v = Find(name)) {
        // A number with a decimal point is rejected even when it is whole, such as 3.0.
        if (!v->is_number_integer()) Fail(name, "expected a whole number");
        value = v->get<std::int64_t>();
    }
}

void JsonFieldReader::Visit(std::string_view name, float& value) {
    double wide = value;
    Visit(name, wide);
    value = static_cast<float>(wide);
}

void JsonFieldReader::Visit(std::string_view name, double& value) {
    if (const json* v = Find(name)) {
        if (!v->is_number()) Fail(name, "expected a number");
        value = v->get<double>();
    }
}

void JsonFieldReader::Visit(std::string_view name, std::string& value) {
    if (const json* v = Find(name)) {
        if (!v->is_string()) Fail(name, "expected a string");
        value = v->get<std::string>();
    }
}

template <int N, class Vec>
void JsonFieldReader::ReadFloats(std::string_view name, Vec& value) {
    const json* v = Find(name);
    if (!v) return;
    // The length must match exactly; neither missing nor extra numbers are tolerated.
    if (!v->is_array() || v->size() != N) Fail(name, fmt::format("expected an array of {} numbers", N));
    for (int i = 0; i < N; ++i) {
        if (!(*v)[i].is_number()) Fail(name, fmt::format("expected an array of {} numbers", N));
        value[i] = (*v)[i].template get<float>();
    }
}

void JsonFieldReader::Visit(std::string_view name, glm::vec2& value) { ReadFloats<2>(name, value); }
void JsonFieldReader::Visit(std::string_view name, glm::vec3& value) { ReadFloats<3>(name, value); }
void JsonFieldReader::Visit(std::string_view name, glm::vec4& value) { ReadFloats<4>(name, value); }

void JsonFieldReader::Visit(std::string_view name, glm::quat& value) {
    const json* v = Find(name);
    if (!v) return;
    if (v->is_array() && v->size() == 3) {
        glm::vec3 euler{};
        ReadFloats<3>(name, euler);
        value = Quat::Euler(euler);
    } else {
        // Any form other than three elements lands here, so a wrong length is reported as needing
        // four numbers.
        glm::vec4 xyzw{};
        ReadFloats<4>(name, xyzw);
        // The file has w last, but the glm constructor takes it first. Normalising lets slightly
        // rounded values in the file still give a unit rotation.
        value = glm::normalize(glm::quat(xyzw.w, xyzw.x, xyzw.y, xyzw.z));
    }
}

void JsonFieldReader::Visit(std::string_view name, Color& value) {
    const json* v = Find(name);
    if (!v) return;
    if (v->is_array() && v->size() == 3) {
        glm::vec3 rgb{};
        ReadFloats<3>(name, rgb);
        // Three numbers mean an opaque colour.
        value = Color(rgb.x, rgb.y, rgb.z, 1.0f);
    } else {
        glm::vec4 rgba{};
        ReadFloats<4>(name, rgba);
        value = Color(rgba.x, rgba.y, rgba.z, rgba.w);
    }
}

void JsonFieldReader::VisitRef(std::string_view name, RefSlot& slot) {
    const json* v = Find(name);
    if (!v || v->is_null()) return;
    if (v->is_string()) {
        // The target may not exist yet, so the slot is copied. Place and field path are stored as
        // text, because both will have changed by the time an error can be reported.
        pending_.push_back({slot.Copy(), v->get<std::string>(), place_, FieldPath(name)});
        return;
    }
    // A template is loaded by its own path and needs no lookup among the objects being read, so it
    // is set at once.
    if (v->is_object() && v->contains("template") && (*v)["template"].is_string()) {
        const std::string path = (*v)["template"].get<std::string>();
        GameObject* target = Resources::LoadTemplate(path);
        if (!target) Fail(name, fmt::format("no template \"{}\"", path));
        if (!slot.SetFromObject(*target)) Fail(name, fmt::format("template \"{}\" has no such component", path));
        return;
    }
    Fail(name, "expected a path string or {\"template\": path}");
}

void JsonFieldReader::VisitAsset(std::string_view name, AssetSlot& slot) {
    const json* v = Find(name);
    if (!v || v->is_null()) return;
    if (!v->is_string()) Fail(name, "expected a resource path");
    const std::string path = v->get<std::string>();
    if (!slot.Load(path)) Fail(name, fmt::format("no resource \"{}\" of this type", path));
}

bool JsonFieldReader::BeginStruct(std::string_view name) {
    const json* v = Find(name);
    if (!v) return false;
    if (!v->is_object()) Fail(name, "expected an object");
    // Both stacks grow together, and `EndStruct` shrinks both. For an unnamed array element `v` is
    // the current node itself, pushed a second time so that the pops still balance.
    nodes_.push_back(v);
    names_.emplace_back(name);
    return true;
}

void JsonFieldReader::EndStruct() {
    nodes_.pop_back();
    names_.pop_back();
}

bool JsonFieldReader::BeginArray(std::string_view name, std::size_t& size) {
    const json* v = Find(name);
    if (!v) return false;
    if (!v->is_array()) Fail(name, "expected an array");
    nodes_.push_back(v);
    names_.emplace_back(name);
    size = v->size();
    return true;
}

void JsonFieldReader::BeginElement(std::size_t index) {
    // The index is not checked here: it must be below the size that `BeginArray` reported. The
    // element becomes the current node, which `Find` returns for an empty name.
    nodes_.push_back(&(*nodes_.back())[index]);
    names_.push_back(fmt::format("[{}]", index));
}

// Every `Begin` call pushes one node and one name, so the same pop ends them all.
void JsonFieldReader::EndElement() { EndStruct(); }
void JsonFieldReader::EndArray() { EndStruct(); }

// The fields must still be at the addresses they had during the visit, since the slots point to
// them. The list is cleared only once all references are set; a failure throws before that.
void JsonFieldReader::ResolveReferences(const PathLookup& lookup) {
    for (PendingRef& ref : pending_) {
        GameObject* target = lookup(ref.path);
        place_ = ref.place;
        // The stored field path is already complete, so leftover names would be put in front of it
        // a second time.
        names_.clear();
        const std::string& field = ref.field;
        if (!target) Fail(field, fmt::format("the reference \"{}\" names no object", ref.path));
        if (!ref.slot->SetFromObject(*target))
            Fail(field, fmt::format("the object \"{}\" has no component of the referenced type", ref.path));
    }
    pending_.clear();
}

} // namespace engine
