#pragma once
// A fresh engine over the shipped content, with a fresh profile and the shop's services, for the
// shop's tests.

#include <gtest/gtest.h>

#include "core/GameDataTestSupport.h"
#include "core/Global.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "shop/ShopProfileServices.h"

class ShopTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        engine::Resources::SetRoot(ZS_CONTENT_DIR);
        Global::ForgetResourceRoot();
        InstallShopProfileServices();
    }

    /// A live copy of a shipped template.
    engine::GameObject* Spawn(const char* path) {
        engine::GameObject* tpl = engine::Resources::LoadTemplate(path);
        EXPECT_NE(tpl, nullptr) << path;
        return tpl ? engine::Instantiate(*tpl) : nullptr;
    }

    void Frame() { engine.Step(1.0 / 60.0); }

    /// The main colour a skinned renderer draws with.
    static engine::Color ColourOf(const engine::SkinnedMeshRenderer* r) {
        return r && r->sharedMaterial() ? r->sharedMaterial()->color() : engine::Color{};
    }

    engine::Engine engine;
};
