/*
 * Keeps the layer names and a 32 by 32 collision matrix, stored as one 32-bit mask per layer, and
 * fills both from JSON settings. Parse starts from the built-in table and applies the sections in
 * a fixed order: names first, since the collision sections refer to layers by name, then
 * "collidesOnlyWith", then "ignore", which therefore has the last word. Writes to the matrix after
 * construction go through SetCollides, which keeps it symmetric.
 */
#include "engine/physics/PhysicsLayers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::kLayerCount; }

// SetCollides silently skips a layer of -1, so a misspelt name has to be stopped here or its rule
// would vanish unnoticed.
int RequireLayer(const PhysicsLayers& layers, const std::string& name) {
    const int layer = layers.NameToLayer(name);
    if (layer < 0) throw std::runtime_error("unknown physics layer \"" + name + "\"");
    return layer;
}

}  // namespace

PhysicsLayers::PhysicsLayers() {
    masks_.fill(kAllLayers);
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

PhysicsLayers PhysicsLayers::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("physics settings \"" + file.string() + "\" cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error("physics settings \"" + file.string() + "\": " + e.what());
    }
}

PhysicsLayers PhysicsLayers::Parse(std::string_view json) {
    const nlohmann::json doc = nlohmann::json::parse(json);  // throws on malformed text
    PhysicsLayers result;
    if (doc.contains("layers")) {
        const auto& names = doc.at("layers");
        if (!names.is_array() || names.size() > kLayerCount)
            throw std::runtime_error("\"layers\" must be an array of at most 32 names");
        // A "layers" array replaces the built-in names completely: with ["Default"] alone, "Water"
        // is no longer known.
        result.names_.fill(std::string());
        for (std::size_t i = 0; i < names.size(); ++i) result.names_[i] = names[i].get<std::string>();
    }
    if (doc.contains("gravity")) {
        const auto& g = doc.at("gravity");
        result.gravity = {g.at(0).get<float>(), g.at(1).get<float>(), g.at(2).get<float>()};
    }
    result.queriesHitTriggers = doc.value("queriesHitTriggers", true);
    if (doc.contains("collidesOnlyWith")) {
        for (const auto& [name, partners] : doc.at("collidesOnlyWith").items()) {
            const int layer = RequireLayer(result, name);
            // Clears the pair on both sides, so it also undoes links that an earlier entry made to
            // this layer. Between two listed layers, the entry handled later decides.
            for (int other = 0; other < kLayerCount; ++other) result.SetCollides(layer, other, false);
            for (const auto& partner : partners)
                result.SetCollides(layer, RequireLayer(result, partner.get<std::string>()), true);
        }
    }
    if (doc.contains("ignore")) {
        for (const auto& pair : doc.at("ignore")) {
            result.SetCollides(RequireLayer(result, pair.at(0).get<std::string>()),
                               RequireLayer(result, pair.at(1).get<std::string>()), false);
        }
    }
    return result;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
    static const std::string kNone;
    return InRange(layer) ? names_[layer] : kNone;
}

bool PhysicsLayers::Collides(int a, int b) const {
    // The range checks come first because they guard both the array index and the shift, which is
    // undefined for 32 or more.
    return InRange(a) && InRange(b) && (masks_[a] >> b & 1u) != 0;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    if (!InRange(a) || !InRange(b)) return;
    if (collides) {
        // Both rows change together: for layers 1 and 2, bit 2 is set in masks_[1] and bit 1 in
        // masks_[2]. Collides can then read a single row.
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) const { return InRange(layer) ? masks_[layer] : 0u; }

}  // namespace engine
