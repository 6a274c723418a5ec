// The draw path for a street-sized scene: four 150 m sections of baked buildings (two atlas
// materials, two chunks each, about 4,000 triangles per chunk), 160 small props with LOD groups,
// 40 lit movers, an ambient particle cloud, fog and a sky. Measured with the null device (culling
// and the draw list only) and with the OpenGL device at 1280×720 (under Xvfb with Mesa's software
// renderer where there is no display).
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/VirtualDisplay.h"

namespace {

using namespace engine;

/// Appends an axis-aligned box (24 vertices, 12 triangles) to the arrays.
void AddBox(glm::vec3 centre, glm::vec3 size, Color32 colour, std::vector<glm::vec3>& v, std::vector<glm::vec3>& n,
            std::vector<Color32>& c, std::vector<std::uint32_t>& idx) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Three axes with two signs give the six faces. Corners are not shared between faces, because
    // each face needs its own normal.
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 nn = axes[a] * sign, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            // Read before the corners are pushed, so the indices stay right when several boxes go
            // into the same arrays.
            const auto base = static_cast<std::uint32_t>(v.size());
            for (glm::vec2 q : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                // The face normal plus or minus the two other axes is a corner of a cube from -1
                // to 1, which half the size then scales. For the +x face, q = (-1, -1) gives (1,
                // -1, -1), so a box of 6 by 10 by 6 has that corner at (3, -5, -3) from its
                // centre.
                v.push_back(centre + 0.5f * size * (nn + u * q.x + w * q.y));
                n.push_back(nn);
                c.push_back(colour);
            }
            // Two triangles that share the diagonal from corner 0 to corner 2.
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
        }
}

// Merges the boxes into one mesh with their positions baked into the vertices, z centres between
// z0 and z1. 330 boxes make 3,960 triangles. The result depends on how far rng has been drawn, so
// the order of the calls in BuildStreet is part of the scene.
std::shared_ptr<Mesh> Boxes(int count, float z0, float z1, std::mt19937& rng) {
    std::uniform_real_distribution<float> side(0, 1), zr(z0, z1), h(4, 30);
    std::vector<glm::vec3> v, n;
    std::vector<Color32> c;
    std::vector<std::uint32_t> idx;
    for (int i = 0; i < count; ++i) {
        // One draw picks the side and a second the distance, 14 to 24 from the middle. With a half
        // width of 3, no box comes nearer than 11.
        const float x = side(rng) < 0.5f ? -14.0f - side(rng) * 10 : 14.0f + side(rng) * 10;
        const float height = h(rng);
        // Stays between 100 and 250, so it fits the byte.
        const auto shade = static_cast<std::uint8_t>(100 + side(rng) * 150);
        // Centred at half its height, so the box stands on y = 0.
        AddBox({x, height * 0.5f, zr(rng)}, {6, height, 6}, {shade, shade, 200, 255}, v, n, c, idx);
    }
    auto mesh = std::make_shared<Mesh>("Bake");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(idx));
    // Needs the vertices in place, as the bounds are worked out from them; culling depends on
    // bounds.
    mesh->RecalculateBounds();
    return mesh;
}

// The mesh and material are shared pointers, so many objects can draw the same ones without a copy
// of the data.
void Place(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, glm::vec3 at,
           Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
}

// Needs a live Engine, which both callers make first. The fixed seed gives both devices the same
// street. Fog and sky go into the static RenderSettings, so the caller has to reset them
// afterwards.
void BuildStreet() {
    std::mt19937 rng(7);
    auto atlasA = std::make_shared<Material>("Custom/VertexColor");
    auto atlasB = std::make_shared<Material>("Custom/VertexColor");
    auto lit = std::make_shared<Material>("Custom/VertexLit");
    for (int s = 0; s < 4; ++s)
        for (int chunk = 0; chunk < 2; ++chunk)
            for (const auto& mat : {atlasA, atlasB}) {
                // Section 1, chunk 1 starts at 150 + 75 = 225 and ends at 300. Both materials
                // cover the same stretch, which makes 16 meshes in all.
                const float z0 = s * 150.0f + chunk * 75.0f;
                Place("Bake", Boxes(330, z0, z0 + 75, rng), mat, glm::vec3(0));
            }
    std::vector<glm::vec3> v, n;
    std::vector<Color32> c;
    std::vector<std::uint32_t> idx;
    // 600 long about z = 300, so it runs under the four sections from 0 to 600, with its top at y
    // = 0.
    AddBox({0, -0.05f, 300}, {28, 0.1f, 600}, {90, 90, 90, 255}, v, n, c, idx);
    auto road = std::make_shared<Mesh>("Road");
    road->SetVertices(v);
    road->SetNormals(n);
    road->SetColors(c);
    road->SetTriangles(idx);
    road->RecalculateBounds();
    Place("Road", road, atlasA, glm::vec3(0));

    // The near mesh has eight boxes, 96 triangles; the far one has a single box, 12 triangles.
    auto near = Boxes(8, -1, 1, rng), far = Boxes(1, 0, 0, rng);
    for (int i = 0; i < 160; ++i) {
        auto* prop = GameObject::Create("Prop");
        // Alternates between the two sides. 160 steps of 3.75 fill the same 600 units as the road.
        prop->transform().SetPosition({i % 2 ? -11.0f : 11.0f, 0, i * 3.75f});
        Place("Prop_LOD0", near, atlasB, prop->transform().position(), &prop->transform());
        Place("Prop_LOD1", far, atlasB, prop->transform().position(), &prop->transform());
        auto* group = prop->AddComponent<LODGroup>();
        // The child indexes rely on the order of the two Place calls above. The levels run from
        // detailed to coarse, with falling thresholds.
        group->SetLODs({{0.12f, {prop->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>()}},
                        {0.02f, {prop->transform().GetChild(1)->gameObject().GetComponent<MeshRenderer>()}}});
        group->RecalculateBounds();
    }
    auto mover = Boxes(6, -2, 2, rng);
    // Four columns at x = -6, -2, 2 and 6, with z from 10 to 322, all drawing one mesh.
    for (int i = 0; i < 40; ++i) Place("Mover", mover, lit, {(i % 4) * 4.0f - 6.0f, 0, 10.0f + i * 8.0f});

    auto* cloud = GameObject::Create("Dust");
    cloud->transform().SetPosition({0, 3, 40});
    auto* ps = cloud->AddComponent<ParticleSystem>();
    // The cap matches the steady state: 75 particles a second that live 4 seconds make 300.
    ps->main.maxParticles = 300;
    ps->main.startLifetime = 4.0f;
    ps->emission.rateOverTime = 75.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.scale = {30, 6, 60};
    cloud->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(std::make_shared<Material>("Particles/Alpha"));
    // Runs the cloud for one full lifetime, so the first measured frame has it filled already.
    ps->Simulate(4.0f);

    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
    cam->transform().SetPosition({0, 3, -5});
    cam->transform().SetEulerAngles({8, 0, 0});
    // Seen from z = -5, the far plane cuts the street at about 395 of its 600, which leaves the
    // rest for culling. The fog is complete at 350, before that plane.
    cam->farClipPlane = 400;
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 75;
    RenderSettings::fogEndDistance = 350;
    auto sky = std::make_shared<Cubemap>(64, TextureFormat::RGB24);
    for (int f = 0; f < 6; ++f)
        sky->SetPixels32(std::vector<Color32>(64 * 64, Color32(120, 160, 220, 255)), static_cast<CubemapFace>(f));
    RenderSettings::skybox = std::make_shared<Material>("Custom/Skybox");
    RenderSettings::skybox->SetTexture("_Tex", sky);
}

// The counts describe the last frame drawn, not a sum over the run, so at least one frame must
// have been rendered. The figure called batches is the number of material changes.
void Report(benchmark::State& state, const RenderDevice& device) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = device.lastFrame().drawCalls;
    state.counters["batches"] = device.lastFrame().materialChanges;
    state.counters["triangles"] = static_cast<double>(device.lastFrame().triangles);
}

void BM_StreetFrameNullDevice(benchmark::State& state) {
    Engine engine;
    NullDevice device(1280, 720);
    BuildStreet();
    for (auto _ : state) device.RenderFrame();
    Report(state, device);
    // The settings are static and would otherwise carry the fog and the sky into the next
    // benchmark.
    RenderSettings::Reset();
}
BENCHMARK(BM_StreetFrameNullDevice)->Unit(benchmark::kMillisecond);

void BM_StreetFrameGl1280x720(benchmark::State& state) {
    // Comes before the device is opened, which needs a display to open on.
    testing::VirtualDisplay::Shared();
    Engine engine;
    QualitySettings::vSyncCount = 0;  // measure drawing, not the display's refresh
    std::string error;
    auto device = GlDevice::Open(1280, 720, "bench", &error);
    // Leaves before BuildStreet, so there are no render settings to reset on this path.
    if (!device) {
        state.SkipWithError(("no OpenGL display: " + error).c_str());
        return;
    }
    BuildStreet();
    device->RenderFrame();  // uploads
    for (auto _ : state) {
        device->RenderFrame();
        // Waits until the GL commands are complete; without it the loop would time little more
        // than handing them over.
        glFinish();
    }
    Report(state, *device);
    RenderSettings::Reset();
}
// Real time: the software renderer draws on its own threads.
BENCHMARK(BM_StreetFrameGl1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
