#pragma once
// A skater on a test street with real physics, for tests and benchmarks. Header-only; not part
// of the game.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Cloneable.h"
#include "engine/math/Crc32.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "skater/Board.h"
#include "skater/MovementOverrideConfigData.h"
#include "skater/SkateController.h"
#include "skater/SkateMovementData.h"
#include "skater/Skater.h"
#include "skater/SkaterSection.h"
#include "skater/TrickController.h"
#include "ui/InputManager.h"

namespace skatertest {

/// A straight street section: forward +z everywhere, with an optional speed override.
class TestSection final : public engine::Cloneable<TestSection>, public SkaterSection {
public:
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    std::shared_ptr<MovementOverrideConfigData> override_;
    [[nodiscard]] glm::vec3 GetForward(glm::vec3) const override { return forward; }
    [[nodiscard]] const MovementOverrideConfigData* movementOverride() const override { return override_.get(); }
};

inline int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

/// A static box on `layer`, optionally turned.
inline engine::GameObject* StaticBox(glm::vec3 centre, glm::vec3 size, const char* layer = "Ground",
                                     glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    engine::GameObject* go = engine::GameObject::Create("Street");
    go->SetLayer(Layer(layer));
    go->transform().SetPositionAndRotation(centre, rotation);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

/// A flat street 40 m wide with its top at `height`, from z = `from` to `to`, laid as 40 m
/// tiles: the engine's rays against one very long box lose centimetres.
inline void FlatStreet(float from, float to, float height = 0.0f) {
    for (float z = from; z < to; z += 40.0f) {
        const float length = std::min(40.0f, to - z);
        StaticBox({0, height - 0.5f, z + length * 0.5f}, {40, 1, length});
    }
}

/// The skater object as the template lays it out, built in code: capsule, root, tricks and
/// controller on the root; "Character" (the rider's animator with the shipped controller),
/// "Character/Skater/Rider", "Character/Board/Board". Needs the content folder as resource root.
struct TestSkater {
    engine::GameObject* root = nullptr;
    SkateController* controller = nullptr;
    Skater* skater = nullptr;
    Board* board = nullptr;
    engine::Animator* animator = nullptr;
    engine::CharacterController* capsule = nullptr;
    TestSection* section = nullptr;
    InputManager* input = nullptr;

    /// The base layer plays `state`, or is blending into it.
    [[nodiscard]] bool Playing(std::string_view state) const {
        const std::int32_t id = engine::Crc32(state);
        return animator->GetCurrentAnimatorStateInfo(0).shortNameHash == id ||
               animator->GetNextAnimatorStateInfo(0).shortNameHash == id;
    }

    /// Builds the skater at `position`, turned by `rotation`, riding a straight section.
    explicit TestSkater(std::shared_ptr<SkateMovementData> config, glm::vec3 position = {0, 0.1f, 0},
                        glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        engine::GameObject* inputObject = engine::GameObject::Create("Input");
        input = inputObject->AddComponent<InputManager>();
        input->SetEnabled(false);  // the test writes turn and jump itself

        engine::GameObject* sectionObject = engine::GameObject::Create("Section");
        section = sectionObject->AddComponent<TestSection>();

        root = engine::GameObject::Create("Skater");
        root->SetActive(false);
        root->SetLayer(Layer("Skater"));
        root->transform().SetPositionAndRotation(position, rotation);
        engine::GameObject* character = engine::GameObject::Create("Character", &root->transform());
        animator = character->AddComponent<engine::Animator>();
        animator->SetController(engine::Resources::Load<engine::AnimatorController>("Zorbi/Skater/RiderGame"));
        engine::GameObject* body = engine::GameObject::Create("Skater", &character->transform());
        engine::GameObject::Create("Rider", &body->transform());
        engine::GameObject* boardRoot = engine::GameObject::Create("Board", &character->transform());
        engine::GameObject* boardObject = engine::GameObject::Create("Board", &boardRoot->transform());
        boardObject->SetLayer(Layer("Board"));
        board = boardObject->AddComponent<Board>();

        capsule = root->AddComponent<engine::CharacterController>();
        capsule->SetCenter({0.0f, 1.1f, 0.0f});
        capsule->SetHeight(1.6f);
        capsule->SetRadius(0.35f);
        capsule->SetSkinWidth(0.02f);
        skater = root->AddComponent<Skater>();
        root->AddComponent<TrickController>();
        controller = root->AddComponent<SkateController>();
        controller->SetConfig(std::move(config));
        controller->environmentMask = engine::LayerMask::GetMask({"Ground", "Environment", "Ramp"});
        controller->hazardMask = engine::LayerMask::GetMask({"Hazard"});
        controller->vehicleMask = engine::LayerMask::GetMask({"Vehicle"});
        controller->pedestrianMask = engine::LayerMask::GetMask({"Pedestrian"});
        controller->debrisMask = engine::LayerMask::GetMask({"Debris"});
        root->SetActive(true);
        skater->currentSection = section;
    }

    /// Loads, grounds and starts the skater, as the run's load and play do.
    void Start() {
        controller->Load();
        controller->Ground();
        controller->EnableMovement(true);
    }
};

/// The shipped tuning (from the content folder), or a new asset's values when it is missing.
inline std::shared_ptr<SkateMovementData> ShippedTuning() {
    auto data = engine::Resources::Load<SkateMovementData>("Zorbi/Skater/SkateMovementData");
    return data ? std::make_shared<SkateMovementData>(*data) : std::make_shared<SkateMovementData>();
}

}  // namespace skatertest
