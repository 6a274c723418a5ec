#pragma once
// Test fixture: a small world with the project's layers and a listener that
// records every contact report. Used by the physics tests and benchmarks only.

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine::test {

/// Keeps every contact event, with a copy of its points.
class ContactRecorder : public ContactListener {
public:
    struct Entry {
        ContactEvent event;
        std::vector<ContactPointData> points;
    };

    void OnContact(const ContactEvent& e) override {
        entries.push_back({e, {e.points.begin(), e.points.end()}});
        entries.back().event.points = {};
    }

    /// Events of one phase between two colliders (in either order).
    [[nodiscard]] int Count(ContactEvent::Phase phase, ColliderId x, ColliderId y) const {
        int n = 0;
        for (const auto& en : entries)
            if (en.event.phase == phase && Is(en.event, x, y)) ++n;
        return n;
    }

    [[nodiscard]] const ContactEvent* First(ContactEvent::Phase phase, ColliderId x, ColliderId y) const {
        for (const auto& en : entries)
            if (en.event.phase == phase && Is(en.event, x, y)) return &en.event;
        return nullptr;
    }

    /// Every event as text with exact float bits, for comparing two runs.
    [[nodiscard]] std::string Log() const {
        std::string out;
        auto bits = [&out](float f) {
            std::uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            out += std::to_string(u) + ',';
        };
        for (const auto& en : entries) {
            const auto& e = en.event;
            out += std::to_string(static_cast<int>(e.phase)) + ':' + std::to_string(e.a.index) + '-' +
                   std::to_string(e.b.index) + ':';
            bits(e.relativeVelocity.x);
            bits(e.relativeVelocity.y);
            bits(e.relativeVelocity.z);
            for (const auto& p : en.points) {
                bits(p.point.x);
                bits(p.point.y);
                bits(p.point.z);
            }
            out += '\n';
        }
        return out;
    }

    std::vector<Entry> entries;

private:
    static bool Is(const ContactEvent& e, ColliderId x, ColliderId y) {
        return (e.a == x && e.b == y) || (e.a == y && e.b == x);
    }
};

/// A world with the project's layer table and a recorder attached.
class PhysicsTestWorld {
public:
    PhysicsTestWorld() : world(PhysicsLayers::Load(std::string(ZS_CONTENT_DIR) + "/ProjectSettings/Physics.json")) {
        world.SetContactListener(&recorder);
    }

    [[nodiscard]] int Layer(const char* name) const { return world.Layers().NameToLayer(name); }

    /// A 200 m × 200 m slab whose top is at y = 0, on "Ground".
    ColliderId Ground() { return StaticBox({0, -0.5f, 0}, {200, 1, 200}, Layer("Ground")); }

    ColliderId StaticBox(glm::vec3 centre, glm::vec3 size, int layer, bool trigger = false,
                         glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        ColliderSettings s;
        s.shape = ShapeDesc::Box(size);
        s.pose = {centre, rotation};
        s.layer = layer;
        s.isTrigger = trigger;
        return world.CreateCollider(s);
    }

    std::pair<BodyId, ColliderId> DynamicBox(glm::vec3 centre, glm::vec3 size, int layer, float mass = 1.0f) {
        return Dynamic(centre, ShapeDesc::Box(size), layer, mass);
    }

    std::pair<BodyId, ColliderId> DynamicSphere(glm::vec3 centre, float radius, int layer, float mass = 1.0f) {
        return Dynamic(centre, ShapeDesc::Sphere(radius), layer, mass);
    }

    std::pair<BodyId, ColliderId> Dynamic(glm::vec3 centre, const ShapeDesc& shape, int layer, float mass) {
        BodySettings b;
        b.pose.position = centre;
        b.mass = mass;
        b.layer = layer;
        b.angularDrag = 0.05f;
        const BodyId body = world.CreateBody(b);
        ColliderSettings c;
        c.shape = shape;
        c.body = body;
        c.layer = layer;
        return {body, world.CreateCollider(c)};
    }

    /// Steps at 1/30 s for at least `seconds`.
    void StepSeconds(float seconds) {
        const int steps = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
        for (int i = 0; i < steps; ++i) world.Step(1.0f / 30.0f);
    }

    PhysicsWorld world;
    ContactRecorder recorder;
};

}  // namespace engine::test
