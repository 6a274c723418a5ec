/*
 * Feeds the skater, the sections and vehicles of the loaded scenes, and the run counters into one
 * running hash, in that fixed order. Order is part of the result: the same objects in another
 * hierarchy order give another hash. It reads live objects, so it has to be called while the
 * scenes are still loaded.
 */
#include "StateHash.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "skater/Board.h"
#include "skater/Rider.h"
#include "skater/Skater.h"
#include "world/WorldSection.h"
#include "world/traffic/Vehicle.h"

namespace {

// 64-bit FNV-1a.
class Fnv {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ULL;
        }
    }
    void Text(std::string_view text) {
        Bytes(text.data(), text.size());
        // Hashes a zero byte after the text, so that "ab" then "c" differs from "a" then "bc".
        Bytes("", 1);
    }
    void Float(float f) {
        // Not a no-op: -0.0f compares equal to 0.0f, so this replaces it with the positive zero
        // and its different bits.
        if (f == 0.0f) f = 0.0f;
        Bytes(&f, sizeof f);
    }
    // Counters are widened to 64 bits, so each one adds eight bytes whatever its own type.
    void Int(std::int64_t n) { Bytes(&n, sizeof n); }
    // The quaternion goes in as stored: q and -q are the same rotation but hash differently.
    void Pose(const engine::Transform& t) {
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) Float(f);
    }
    [[nodiscard]] std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

void Subtree(Fnv& h, const engine::GameObject& go) {
    if (!go.activeInHierarchy()) return;
    h.Text(go.name());
    h.Pose(go.transform());
    const engine::Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) Subtree(h, t.GetChild(i)->gameObject());
}

// Sections and vehicles in hierarchy order of the loaded scenes.
void Walk(Fnv& h, const engine::GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if (go.GetComponent<WorldSection>() != nullptr) {
        h.Text("section");
        Subtree(h, go);
        // Subtree has already covered everything below the section, so going on would hash it
        // twice. A vehicle under a section therefore counts as a plain named object.
        return;
    }
    if (const auto* vehicle = go.GetComponent<Vehicle>()) {
        h.Text("vehicle");
        // A vehicle goes by its parent's name when it has a parent, and by its own only at the
        // root of a scene.
        h.Text(go.transform().parent() ? go.transform().parent()->gameObject().name() : go.name());
        h.Pose(vehicle->transform());
    }
    const engine::Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) Walk(h, t.GetChild(i)->gameObject());
}

} // namespace

std::string StateHash::Compute() {
    Fnv h;
    // Without a skater, as on a menu, this part adds nothing and the hash is still valid.
    if (const Skater* skater = Skater::Instance) {
        h.Text("skater");
        h.Pose(skater->transform());
        if (const Rider* rider = skater->rider.get())
            if (const engine::Transform* pelvis = rider->pelvis.get()) h.Pose(*pelvis);
        if (const Board* board = skater->board.get()) h.Pose(board->transform());
    }
    engine::SceneManager& scenes = engine::SceneManager::Get();
    for (std::size_t s = 0; s < scenes.sceneCount(); ++s)
        for (const engine::GameObject* root : scenes.GetSceneAt(s).GetRootGameObjects()) Walk(h, *root);
    h.Text("counters");
    h.Float(GameData::travelledDistance);
    for (std::int64_t n : {GameData::coinsCollected, GameData::trickCoinsCollected, GameData::keysCollected,
                           GameData::grindsCompleted, GameData::tricksCompleted, GameData::helicopterRides})
        h.Int(n);
    // The crash list varies in length, but it comes last, so no count is needed to separate it
    // from what follows.
    for (std::int32_t crash : GameData::crashTypes) h.Int(crash);
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h.value()));
    return text;
}
