#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"

/// The street builder of the level. So far it holds the run's seed and its target; building
/// sections from the rules comes with the street.
class WorldBuilder : public engine::Serializable<WorldBuilder> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline WorldBuilder* instance = nullptr;

    /// The run's seed; -1 until a seed is chosen.
    static inline int rngSeed = -1;
    /// MD5 hex digits of the section and prop rules a recording needs; empty for the current.
    static inline std::string rulesHash;
    static inline std::string propRulesHash;
    /// The first symbol the section rules expand.
    static inline std::string axiom = "Level";
    /// The seed source, asked when a builder is created, after `rngSeed` was set to -1.
    static inline std::function<void()> GetRNGSeed;

    /// Starts building the street ahead of `target`.
    void StartBuild(engine::Transform* target) { target_ = target; }
    /// Releases the street's sections and props to their pools.
    void CleanUpScene() { target_ = nullptr; }
    /// Drops the pooled sections' theme data (low-memory devices).
    void ThemeTearDown() {}
    /// Unloads every theme's baked section meshes except those of `keepTheme`.
    void UnloadSectionMeshes(int keepTheme) { (void)keepTheme; }

    [[nodiscard]] engine::Transform* target() const { return target_.get(); }

protected:
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    engine::Ref<engine::Transform> target_;
};
