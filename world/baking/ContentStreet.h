#pragma once

// The authored street ahead of a camera at its start, drawn by the null renderer: the one set-up
// of the draw-call test and benchmark. Header-only; for tests and benchmarks on the shipped
// content (the resource root is the content folder, the cache folder a test's own).

#include "online/OnlineEnvironment.h"
#include "world/VertexBakeConfig.h"
#include "world/WorldBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace baking::testing {

class ContentStreet {
public:
    /// With `bake`, the sections bake through the shipped groups (a store of their own, not on
    /// disk) and the props through the shipped prop configuration; without, nothing bakes. The
    /// street is built from a fixed seed and stepped for a few frames.
    ContentStreet(engine::Engine& engine, bool bake) : engine_(engine), device_(engine::RenderDevice::Create(true)) {
        SetPropBaking(bake);
        WorldBuilder::GetRNGSeed = [] {
            WorldBuilder::rngSeed = 20261227;
            WorldBuilder::axiom = "Level";
        };
        start_ = engine::Instantiate(*engine::Resources::LoadTemplate("Zorbi/Street/StartSection"));
        start_->SetName("StartSection");
        // The configuration is in place before the builder wakes and fills its sections pool.
        holder_ = engine::GameObject::Create("WorldBuilder");
        holder_->SetActive(false);
        builder = holder_->AddComponent<WorldBuilder>();
        if (bake) {
            auto config = std::make_shared<VertexBakeConfig>();
            config->SetName("ContentStreetBake");
            config->bakeGroups = engine::Resources::Load<VertexBakeConfig>("Zorbi/Baking/SectionBake")->bakeGroups;
            config->OnEnable();
            config->Load("ContentStreet");
            builder->bakeConfig = config;
        }
        holder_->SetActive(true);
        camera_ = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera_->transform().SetPosition({0, 3, -5});
        camera_->farClipPlane = 400;
        Step(1);
        builder->StartBuild(&camera_->transform());
        Step(5);
    }
    ~ContentStreet() {
        engine::Destroy(holder_);
        engine::Destroy(start_);
        engine::Destroy(&camera_->gameObject());
        if (engine::GameObject* pool = engine::GameObject::Find("Section_Pool")) engine::Destroy(pool);
        Step(1);
        WorldBuilder::GetRNGSeed = nullptr;
        SetPropBaking(true);
    }
    ContentStreet(const ContentStreet&) = delete;
    ContentStreet& operator=(const ContentStreet&) = delete;

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine_.Step(1.0 / 60.0);
    }
    [[nodiscard]] const engine::RenderStats& lastFrame() const { return device_->lastFrame(); }

    WorldBuilder* builder = nullptr;

private:
    /// Props bake through their own configuration: without its groups nothing of a prop is a
    /// bake source. Its store and cache file are emptied either way, so each street starts
    /// from nothing.
    static void SetPropBaking(bool on) {
        auto props = engine::Resources::Load<VertexBakeConfig>("Zorbi/Baking/PropBake");
        static const std::vector<VertexBakeConfig::BakeGroup> shipped = props->bakeGroups;
        props->Unload(std::nullopt);
        props->bakeGroups = on ? shipped : std::vector<VertexBakeConfig::BakeGroup>();
        props->OnEnable();
        std::filesystem::remove_all(OnlineEnvironment::Get().cacheDir / props->name());
    }

    engine::Engine& engine_;
    std::unique_ptr<engine::RenderDevice> device_;
    engine::GameObject* start_ = nullptr;
    engine::GameObject* holder_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

} // namespace baking::testing
