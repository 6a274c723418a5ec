#pragma once

#include "world/GenerationRules.h"
#include "world/ResetOnCopy.h"
#include "world/SeededRandom.h"
#include "world/SequenceProducer.h"
#include "world/WorldSection.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Serializable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ObjectPool;

class VertexBakeConfig;
namespace engine {
class Light;
}

/// The street builder of a level scene: lays pooled sections end to end along +z from the
/// section rules, ahead of a target (the rider's pelvis), and recycles them behind it. Each frame
/// it adds one section while the last one ends less than `minDistanceFromEnd` ahead (whole
/// metres) and recycles the first once it ends more than `minDistanceFromStart` behind.
///
/// Determinism (part of the replay format): `rng`, seeded with `rngSeed`, gives first the
/// axiom draw of `sequence`, then the start section's seed, then per added section the draws of
/// `sequence` for the next terminal followed by that section's seed.
///
/// The sections pool (object "Section_Pool") survives scene loads; the props pool ("Prop_Pool")
/// belongs to the builder.
class WorldBuilder : public engine::Serializable<WorldBuilder> {
public:
    /// The builder of the current level scene, or null.
    static inline WorldBuilder* instance = nullptr;
    /// Raised for every placed section (after its mode is set, before it is placed).
    static inline engine::Event<WorldSection*> onWorldSectionAdded;
    /// The section rules' axiom: "Level" until the seed hook sets it.
    static inline std::string axiom = "Level";
    /// The world seed wanted by the seed hook (-1: none); after creation the seed in use.
    static inline int32_t rngSeed = -1;
    /// MD5 of the rule texts the seed hook wants (empty: the current texts).
    static inline std::string rulesHash;
    static inline std::string propRulesHash;
    /// The seed hook, invoked at creation after `rngSeed` was set to -1 (may set `rngSeed`, the
    /// hashes and `axiom`).
    static inline std::function<void()> GetRNGSeed;
    /// Theme id whose dressing the pooled sections carry; -1 for none.
    static inline int32_t sectionsPoolTheme = -1;
    /// Resource paths of the rule texts, under the resource root.
    static constexpr const char* RULES_PATH = "/rules";
    static constexpr const char* PROP_RULES_PATH = "/prop_rules";

    /// Each section is placed this far back (towards -z) from the previous one's end, metres.
    float sectionZOffset = 0.0f;
    /// Add sections while the last one ends less than this ahead of the target, whole metres.
    int32_t minDistanceFromEnd = 140;
    /// Recycle the first section once it ends more than this behind the target, metres.
    int32_t minDistanceFromStart = 120;
    /// What the sections bake into what; none: sections draw their own meshes.
    std::shared_ptr<VertexBakeConfig> bakeConfig;
    /// The light whose direction the section bake uses when the theme does not override it.
    engine::Ref<engine::Light> bakeLight;

    void VisitFields(engine::FieldVisitor& v);

    /// Starts the street at the start of a run: generates the start section, then adds up to 40
    /// sections until the last one ends `minDistanceFromEnd` ahead of `target`.
    void StartBuild(engine::Transform* target);
    /// Places the next section of the sequence at the end of the street, activates and generates
    /// it. A name the sections pool does not serve is passed over (no seed is drawn).
    void AddSection();
    /// The per-frame step: at most one section added and one recycled.
    void UpdateSections();
    /// Tears the chain down and releases every section to the pool; clears both ends and the
    /// target. The start section stays where it is.
    void CleanUpScene();

    [[nodiscard]] WorldSection* GetFirstSection() const { return firstSection_->get(); }
    [[nodiscard]] WorldSection* GetLastSection() const { return lastSection_->get(); }
    /// Calls `action` on every section from the first through the `next` links.
    void ForEachActiveSection(const std::function<void(WorldSection&)>& action) const;
    [[nodiscard]] engine::Transform* target() const { return target_->get(); }

    /// An inactive instance of the prop template `name` from the props pool; null when there is
    /// no such template.
    [[nodiscard]] engine::GameObject* GetProp(const std::string& name) const;
    /// The prop template `name` itself, or null.
    [[nodiscard]] engine::GameObject* GetPrefab(const std::string& name) const;
    /// Releases a prop to the props pool, or destroys it when there is no props pool (or the
    /// pool does not serve its name).
    void DespawnProp(engine::GameObject* prop) const;

    [[nodiscard]] static const GenerationRules* GetRules() { return rules_.get(); }
    [[nodiscard]] static const GenerationRules* GetPropRules() { return propRules_.get(); }
    /// The prop rules' logic state of the current theme's state flags.
    [[nodiscard]] static int32_t GetPropRulesStateForTheme() { return rulesState; }
    /// Loads the section rules, preferring the old text of `rulesHash`. Null rules when the text
    /// is missing.
    static void LoadRules();
    /// Loads the prop rules with `propRulesHash` and computes `rulesState`.
    static void LoadPropRules();

    /// The sections pool, or null.
    [[nodiscard]] static ObjectPool* sectionsPool();
    /// The props pool of this builder, or null.
    [[nodiscard]] ObjectPool* propsPool() const;
    /// Undoes the pooled sections' theme dressing when it is not the current theme's.
    static void ThemeTearDown();
    /// Frees the baked meshes of every theme but `keepTheme` (-1: all) in every bake store.
    static void UnloadSectionMeshes(int32_t keepTheme);

    /// The game's resource folder ("Zorbi") followed by `suffix` ("/rules").
    [[nodiscard]] static std::string ResourcePath(std::string_view suffix);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SeedGenerator();
    void MakePropsPool();
    void MakeSectionsPool();
    /// Deactivates, tears down and releases one section that has left the chain.
    static void Recycle(WorldSection& section);

    static inline std::unique_ptr<GenerationRules> rules_;
    static inline std::unique_ptr<GenerationRules> propRules_;
    static inline int32_t rulesState = 0;
    static inline engine::Ref<ObjectPool> sectionsPool_;

    ResetOnCopy<engine::Ref<engine::Transform>> target_;
    ResetOnCopy<engine::Ref<WorldSection>> firstSection_;
    ResetOnCopy<engine::Ref<WorldSection>> lastSection_;
    ResetOnCopy<std::unique_ptr<SeededRandom>> rng_;
    ResetOnCopy<std::unique_ptr<SequenceProducer>> sequence_;
    ResetOnCopy<engine::Ref<ObjectPool>> propsPool_;
};
