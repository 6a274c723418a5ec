/*
 * Hooks a spawner into its enclosing section and fills it when that section generates. The
 * generate callback expands the axiom and hands each symbol to `SpawnProp`, which takes a pooled
 * prop, parents it here and then sets position, rotation and scale in that order. `TearDown` gives
 * the children back and clears the section link, which lets a later `OnEnable` register again. The
 * passed generator serves both expansion and placing, so adding, dropping or moving a draw changes
 * what later draws yield.
 */
#include "world/RandomProp.h"

#include "world/SequenceProducer.h"
#include "world/WorldBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

#include <glm/geometric.hpp>

namespace {

struct ControlFlags {
    bool randomYaw = false;    // '*'
    bool quarterTurn = false;  // '+'
    bool halfTurn = false;     // '-'
    bool alignGround = false;  // '^'
    bool noRotation = false;   // '|'
    bool noScale = false;      // '~'
};

/// Reads the leading control characters; returns the template name behind them.
std::string_view ReadControls(std::string_view symbol, ControlFlags& flags) {
    // Stops at the first character outside `controlChars`: "^*Tree" sets `alignGround` and
    // `randomYaw` and leaves "Tree". The result is a view into `symbol`.
    size_t i = 0;
    for (; i < symbol.size() && RandomProp::controlChars.find(symbol[i]) != std::string_view::npos; ++i) {
        switch (symbol[i]) {
            case '*': flags.randomYaw = true; break;
            case '+': flags.quarterTurn = true; break;
            case '-': flags.halfTurn = true; break;
            case '^': flags.alignGround = true; break;
            case '|': flags.noRotation = true; break;
            // Only '~' gets here now; a character added to `controlChars` without its own case
            // would also turn scaling off.
            default: flags.noScale = true; break;
        }
    }
    return symbol.substr(i);
}

}  // namespace

void RandomProp::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "axiom", axiom);
    engine::Field(v, "snapToGround", snapToGround);
    engine::Field(v, "LayerGround", LayerGround);
    engine::Field(v, "randomScale", randomScale);
    engine::Field(v, "minScale", minScale);
    engine::Field(v, "maxScale", maxScale);
}

void RandomProp::Awake() { *areaBox_ = gameObject().GetComponent<engine::BoxCollider>(); }

void RandomProp::OnEnable() {
    // A set link means the callbacks are registered, so disabling and enabling again does not add
    // them twice.
    if (*section_) return;
    WorldSection* owner = gameObject().GetComponentInParent<WorldSection>();
    if (!owner) return;
    *section_ = owner;
    engine::Ref<RandomProp> self(this);
    owner->OnTearDown([self] {
        if (self) self->TearDown();
    });
    owner->OnGenerate([self](SeededRandom& g) {
        if (self) self->Generate(g);
    });
}

void RandomProp::Generate(SeededRandom& g) {
    if (!gameObject().activeInHierarchy()) return;
    const GenerationRules* rules = WorldBuilder::GetPropRules();
    // An axiom the prop rules do not define is a content error: the spawner stays empty.
    if (!rules || !rules->TryGetRule(axiom)) return;
    SequenceProducer producer(*rules, axiom, g, WorldBuilder::GetPropRulesStateForTheme());
    while (const auto symbol = producer.GetNextSymbol()) SpawnProp(*symbol, g);
}

void RandomProp::SpawnProp(std::string_view symbol, SeededRandom& g) {
    glm::vec3 origin = transform().position();
    float probeLength = 4.0f;
    // With a box, the prop stands at its minimum corner, not its centre, and the probe spans the
    // full height of the box.
    if (engine::BoxCollider* box = areaBox_->get()) {
        const auto [min, max] = box->bounds();
        origin = min;
        probeLength = max.y - min.y;
    }

    ControlFlags flags;
    const std::string name(ReadControls(symbol, flags));

    WorldBuilder* builder = WorldBuilder::instance;
    engine::GameObject* prop = builder ? builder->GetProp(name) : nullptr;
    // A name the props pool does not serve is a content error: nothing is placed or drawn.
    if (!prop) return;
    engine::Transform& t = prop->transform();
    // Parenting matters beyond placing: `TearDown` finds the props to release by walking the
    // children.
    t.SetParent(&transform(), false);
    t.SetLocalPosition(glm::vec3(0.0f));

    glm::vec3 normal(0.0f);
    // Kept when snapping is off or the ray misses; a zero normal marks the same case for the
    // alignment below.
    float height = origin.y;
    if (snapToGround) {
        engine::RaycastHit hit;
        // The ray starts `probeLength` above the origin and ends at it. A box from y = 0 to y = 6
        // is probed from 6 down to 0, so lower ground is not found.
        if (engine::Physics::Raycast(origin + glm::vec3(0.0f, probeLength, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit,
                                     probeLength, LayerGround)) {
            height = hit.point.y;
            normal = hit.normal;
        }
    }
    t.SetPosition({origin.x, height, origin.z});

    if (flags.alignGround) {
        // Without a ground hit there is no normal to align to: the prop keeps its rotation.
        if (glm::length(normal) > 0.0f) t.SetRotation(engine::Quat::FromToRotation(t.up(), normal) * t.rotation());
        // Drawn with or without a ground hit, so the number of draws does not depend on physics.
        t.Rotate(glm::vec3(0.0f, 90.0f * static_cast<float>(g.Next(4)), 0.0f), engine::Space::Self);
    }
    // At most one branch applies, in the order '|', '*', '-', '+'. The first two overwrite the
    // rotation, ground alignment included, while the turns add to it.
    if (flags.noRotation) {
        t.SetLocalEulerAngles(glm::vec3(0.0f));
    } else if (flags.randomYaw) {
        t.SetLocalEulerAngles({0.0f, 360.0f * static_cast<float>(g.NextDouble()), 0.0f});
    } else if (flags.halfTurn) {
        t.Rotate(glm::vec3(0.0f, 180.0f, 0.0f), engine::Space::Self);
    } else if (flags.quarterTurn) {
        t.Rotate(glm::vec3(0.0f, 90.0f * static_cast<float>(g.Next(4)), 0.0f), engine::Space::Self);
    }

    // The scale goes on the spawner, so with several symbols the last draw holds for all its
    // props.
    if (randomScale && !flags.noScale) {
        const float s = minScale + (maxScale - minScale) * static_cast<float>(g.NextDouble());
        transform().SetLocalScale(glm::vec3(s));
    }
    prop->SetActive(true);
}

void RandomProp::TearDown() {
    *section_ = nullptr;
    WorldBuilder* builder = WorldBuilder::instance;
    if (!builder) return;
    // Counting down keeps the remaining indices valid if a released prop leaves the child list.
    for (size_t i = transform().childCount(); i-- > 0;) builder->DespawnProp(&transform().GetChild(i)->gameObject());
}
