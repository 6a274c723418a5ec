// The cost of the animator phase: 200 rigs of 30 bones, each stepped by the frame through a
// controller with a looping clip, a 1-D blend and a blended transition between them.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"

namespace {

constexpr int kRigs = 200;
constexpr int kBones = 30;
constexpr double kFrame = 1.0 / 60.0;

std::string BonePath(int bone) {
    // Five chains of six bones under the root: "B0/B1/.../B5", "B6/.../B11", ...
    std::string path;
    // The chain starts at the nearest multiple of six at or below the bone: for bone 8 that is 8 -
    // 2 = 6, giving "B6/B7/B8".
    for (int b = bone - bone % 6; b <= bone; ++b) path += (path.empty() ? "B" : "/B") + std::to_string(b);
    return path;
}

// A looping clip that moves and turns every bone, with a key every 1/10 s.
nlohmann::json Clip(float phase) {
    nlohmann::json curves = nlohmann::json::array();
    for (int bone = 0; bone < kBones; ++bone) {
        nlohmann::json position = nlohmann::json::array(), rotation = nlohmann::json::array();
        // Eleven keys, at 0 to 1 s inclusive. The sine makes one full turn in that second, so the
        // last key matches the first and the loop has no jump.
        for (int k = 0; k <= 10; ++k) {
            const float t = static_cast<float>(k) / 10.0f;
            // The phase is a fraction of a turn and sets the clips apart; the bone number, added
            // in radians, keeps the bones from moving in step.
            const float s = std::sin((t + phase) * 6.2831853f + static_cast<float>(bone));
            position.push_back({{"time", t}, {"value", {0.0f, 0.1f * s, 0.2f}}});
            rotation.push_back({{"time", t}, {"value", {10.0f * s, 20.0f * s, 0.0f}}});
        }
        curves.push_back({{"path", BonePath(bone)}, {"property", "localPosition"}, {"keys", position}});
        curves.push_back({{"path", BonePath(bone)}, {"property", "localRotation"}, {"keys", rotation}});
    }
    return {{"loop", true}, {"curves", curves}};
}

void Write(const std::filesystem::path& file, const nlohmann::json& json) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(file) << json.dump();
}

void BM_Animators200x30Bones(benchmark::State& state) {
    // The process id keeps benchmark processes running at the same time out of each other's
    // folder.
    const auto root = std::filesystem::temp_directory_path() / ("zs-animation-bench-" + std::to_string(::getpid()));
    Write(root / "Rig/Walk.json", Clip(0.0f));
    Write(root / "Rig/Run.json", Clip(0.3f));
    Write(root / "Rig/Idle.json", Clip(0.6f));
    Write(root / "Rig/Controller.json", nlohmann::json::parse(R"({
        "parameters": [{"name": "Speed", "type": "float"}, {"name": "Moving", "type": "bool"}],
        "layers": [{"states": [
            {"name": "Idle", "clip": "Rig/Idle", "transitions": [
                {"to": "Move", "duration": 0.25, "conditions": [{"parameter": "Moving"}]}]},
            {"name": "Move", "blendParameter": "Speed", "blend": [
                {"clip": "Rig/Walk", "threshold": 0}, {"clip": "Rig/Run", "threshold": 1}], "transitions": [
                {"to": "Idle", "duration": 0.25, "conditions": [{"parameter": "Moving", "mode": "ifNot"}]}]}]}]})"));

    engine::Engine engine;
    // Must come before the load, since the controller and the clips it names are given relative to
    // this root, without their extension.
    engine::Resources::SetRoot(root);
    auto controller = engine::Resources::Load<engine::AnimatorController>("Rig/Controller");
    std::vector<engine::Animator*> animators;
    for (int r = 0; r < kRigs; ++r) {
        engine::GameObject* rig = engine::GameObject::Create("Rig");
        for (int bone = 0; bone < kBones; ++bone) {
            engine::GameObject* b = engine::GameObject::Create("B" + std::to_string(bone));
            // Bones are made in rising order, so a parent already exists when it is looked up:
            // bone 8 finds "B6/B7", while bone 6 starts a chain and hangs from the rig itself. The
            // names and nesting must agree with BonePath, which the clips' curves use too.
            engine::Transform* parent = bone % 6 == 0 ? &rig->transform() : rig->transform().Find(BonePath(bone - 1));
            b->transform().SetParent(parent, false);
        }
        auto* animator = rig->AddComponent<engine::Animator>();
        animator->SetController(controller);
        // Speeds run from 0 to 0.9 in ten steps, so the rigs sit at different points between the
        // Walk and Run thresholds.
        animator->SetFloat("Speed", static_cast<float>(r % 10) / 10.0f);
        animators.push_back(animator);
    }
    // One step outside the timed loop, so the work of the first frame isn't measured.
    engine.Step(kFrame);
    int frame = 0;
    // The parity test splits the rigs: at frame 60 the odd-numbered ones are set moving, at frame
    // 120 the even-numbered ones, so transitions in both directions run together.
    for (auto _ : state) {
        // Every rig changes state once a second, so a quarter of the frames blend two states.
        if (++frame % 60 == 0)
            for (std::size_t r = 0; r < animators.size(); ++r) animators[r]->SetBool("Moving", (frame / 60 + r) % 2 == 0);
        engine.Step(kFrame);
    }
    state.counters["bones"] = kRigs * kBones;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_Animators200x30Bones)->Unit(benchmark::kMicrosecond);

} // namespace
