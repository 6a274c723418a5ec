#pragma once

// Test helpers for the street: a builder over the content under test, a target to move, and a
// fingerprint of every generated section (its name, its place and the props its spawners put).

#include "world/RandomProp.h"
#include "world/RandomPropField.h"
#include "world/ThemeInfo.h"
#include "world/WorldBuilder.h"
#include "world/WorldSection.h"
#include "world/baking/TestCacheFolder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

namespace street_test {

inline std::string Place(glm::vec3 p) {
    // Millimetres: float noise below that is not a different street.
    return fmt::format("({},{},{})", std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
}

/// One line per generated section: its name and place, then every prop under its spawners.
inline std::string Fingerprint(WorldSection& section) {
    std::string out = section.gameObject().name() + Place(section.transform().position());
    for (RandomProp* spawner : section.gameObject().GetComponentsInChildren<RandomProp>())
        for (size_t i = 0; i < spawner->transform().childCount(); ++i) {
            engine::Transform* prop = spawner->transform().GetChild(i);
            out += " " + prop->gameObject().name() + Place(prop->position()) + Place(prop->eulerAngles());
        }
    for (RandomPropField* field : section.gameObject().GetComponentsInChildren<RandomPropField>())
        for (const auto& prop : field->props())
            out += " " + prop->name() + Place(prop->transform().position()) + Place(prop->transform().eulerAngles());
    return out;
}

/// A level: the start section from `startTemplate`, a builder seeded with `seed` on `axiom`, a
/// target at z 0. Records a fingerprint of every section as it is generated.
class Street {
public:
    Street(engine::Engine& engine, int32_t seed, std::string axiom, const std::string& startTemplate)
        : engine_(engine) {
        baking::testing::UseTestCacheFolder();
        WorldSection::AddScoreMarker = [this](WorldSection& s) { generated.push_back(Fingerprint(s)); };
        WorldBuilder::GetRNGSeed = [seed, axiom] {
            WorldBuilder::rngSeed = seed;
            WorldBuilder::axiom = axiom;
        };
        engine::GameObject* start = engine::Instantiate(*engine::Resources::LoadTemplate(startTemplate));
        start->SetName("StartSection");
        engine::GameObject* holder = engine::GameObject::Create("WorldBuilder");
        builder = holder->AddComponent<WorldBuilder>();
        target = &engine::GameObject::Create("Target")->transform();
        engine_.Step(1.0 / 60.0);  // Start: the builder finds the start section
    }
    ~Street() {
        WorldSection::AddScoreMarker = nullptr;
        WorldBuilder::GetRNGSeed = nullptr;
    }

    /// Moves the target to z and runs one frame.
    void MoveTo(float z) {
        target->SetPosition({0.0f, 0.0f, z});
        engine_.Step(1.0 / 60.0);
    }
    [[nodiscard]] int ActiveSections() const {
        int n = 0;
        builder->ForEachActiveSection([&](WorldSection&) { ++n; });
        return n;
    }

    WorldBuilder* builder = nullptr;
    engine::Transform* target = nullptr;
    std::vector<std::string> generated;

private:
    engine::Engine& engine_;
};

}  // namespace street_test
