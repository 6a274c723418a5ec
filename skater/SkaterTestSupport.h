#pragma once
// Test fixture for the skater's crash, ragdoll and revive tests: a fresh engine with the
// project's physics, a street slab, and skaters made from the shipped templates.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "skater/Board.h"
#include "skater/Rider.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"
#include "skater/SkaterSection.h"

namespace skatertest {

/// A straight street along +z that ends at `end`.
class StraightSection final : public engine::Cloneable<StraightSection>, public SkaterSection {
public:
    glm::vec3 start{0.0f}, end{0.0f, 0.0f, 100.0f};
    engine::Ref<SkaterSection> next;
    [[nodiscard]] glm::vec3 GetForward(glm::vec3) const override { return {0.0f, 0.0f, 1.0f}; }
    [[nodiscard]] const MovementOverrideConfigData* movementOverride() const override { return nullptr; }
    [[nodiscard]] float SectionProgress(glm::vec3 p) const override { return (p.z - start.z) / (end.z - start.z); }
    [[nodiscard]] SkaterSection* nextSection() const override { return next.get(); }
    [[nodiscard]] std::optional<glm::vec3> endPointPosition() const override { return end; }
};

/// One crash broadcast as a listener saw it, with what it saw of the skater at that moment.
struct Heard {
    const char* event;
    SkateController* controller;
    SkateController::CrashType type = SkateController::CrashType::Hazard;
    engine::GameObject* entity = nullptr;
    bool riderEjected = false;
};

class SkaterFixture : public engine::testing::EngineTest {
protected:
    SkaterFixture() {
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        Box("Street", {0, -0.5f, 0}, {60, 1, 400}, "Ground");
        sectionObject = engine::GameObject::Create("Section");
        section = sectionObject->AddComponent<StraightSection>();
    }
    ~SkaterFixture() override {
        for (int id : crashIds) SkateController::onCrash.Remove(id);
        for (int id : crashSetIds) SkateController::onCrashSet.Remove(id);
        Rider::onBecameRested = {};
    }

    engine::GameObject* Box(const char* name, glm::vec3 position, glm::vec3 size, const char* layer,
                            bool trigger = false, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform().SetPositionAndRotation(position, rotation);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    /// A skater from the shipped template, loaded and grounded at `position`, on the section.
    Skater* Spawn(glm::vec3 position = {0, 0, 0}, bool ghost = false) {
        engine::GameObject* tpl = engine::Resources::LoadTemplate("Zorbi/Skater/Skater");
        EXPECT_NE(tpl, nullptr);
        engine::GameObject* go = engine::Instantiate(*tpl);
        go->transform().SetPosition(position);
        auto* skater = go->GetComponent<Skater>();
        if (ghost) {
            skater->bGhost = true;
            skater->board->bGhost = true;
            skater->rider->bGhost = true;
        }
        skater->currentSection = section;
        skater->Load();
        skater->movement->Ground();
        StepFrames(2);  // Start: limbs kinematic, parts found
        return skater;
    }

    /// Records every crash broadcast from now on (after the listeners already subscribed).
    void Listen() {
        crashSetIds.push_back(SkateController::onCrashSet.Add([this](SkateController* c, bool crashed) {
            if (crashed) heard.push_back({"onCrashSet", c});
        }));
        crashIds.push_back(SkateController::onCrash.Add(
            [this](SkateController* c, glm::vec3, SkateController::CrashType t, engine::GameObject* e) {
                const Skater* s = c->gameObject().GetComponent<Skater>();
                heard.push_back({"onCrash", c, t, e, s && s->rider && s->rider->isEjected});
            }));
    }

    /// Steps frames until `done` or `seconds` of game time have passed; whether it got there.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            StepFrames(1);
        }
        return done();
    }

    engine::GameObject* sectionObject = nullptr;
    StraightSection* section = nullptr;
    std::vector<Heard> heard;
    std::vector<int> crashIds, crashSetIds;
};

}  // namespace skatertest
