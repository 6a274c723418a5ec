#pragma once
// Small worlds for the street-prop and traffic tests: boxes and bodies on named layers, and curves.
// Header-only; not part of the game.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/Spline.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace traffictest {

class TrafficWorld : public engine::testing::EngineTest {
protected:
    TrafficWorld() { engine::Time::SetFixedDeltaTime(1.0f / 30.0f); }

    /// A box of `size` at `at` on `layer`; with `body`, a rigid body without gravity.
    static engine::GameObject* Box(const char* name, glm::vec3 at, glm::vec3 size, const char* layer, bool body,
                                   bool trigger = false, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (body) go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return go;
    }

    /// A straight curve along +z from `from`, `length` metres long, in `points` equal steps.
    static engine::Spline* Line(const char* name, glm::vec3 from, float length, int points = 2,
                                engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform().SetPosition(from);
        auto* spline = go->AddComponent<engine::Spline>();
        std::vector<glm::vec3> p;
        for (int i = 0; i < points; ++i) p.emplace_back(0.0f, 0.0f, length * static_cast<float>(i) / (points - 1));
        spline->SetPoints(p);
        spline->SetInterpolation(engine::Spline::Interpolation::Linear);
        return spline;
    }
};

}  // namespace traffictest
