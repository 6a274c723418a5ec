// A shop-sized screen: a scrolling grid of 120 item cards (image, label, price, button) under a
// scaled overlay canvas. Measures one frame's layout pass, the graphics' meshes as the drawer
// builds them, and one pointer raycast.
#include <benchmark/benchmark.h>

#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDrawer.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/UIImage.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using namespace engine;

GameObject* Child(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->AddComponent<RectTransform>()->SetSizeDelta(size);
    return go;
}

struct Screen {
    Engine engine;
    EventSystem* system = nullptr;
    Screen() {
        GameObject* root = GameObject::Create("Shop");
        root->AddComponent<RectTransform>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        GameObject* grid = Child("Grid", root, {600, 0});
        auto* layout = grid->AddComponent<GridLayoutGroup>();
        layout->cellSize = {140, 180};
        layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        layout->constraintCount = 4;
        grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 120; ++i) {
            GameObject* card = Child("Card", grid, {140, 180});
            card->AddComponent<UIImage>();
            card->AddComponent<Button>();
            Child("Icon", card, {100, 100})->AddComponent<UIImage>();
            Child("Name", card, {130, 30})->AddComponent<Text>()->SetText("Board " + std::to_string(i));
            Child("Price", card, {130, 30})->AddComponent<Text>()->SetText(std::to_string(250 * i));
        }
        system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        (void)CanvasDrawer::Collect();  // bakes the glyphs once
    }
};

void BM_CanvasLayout(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) Canvas::ForceUpdateCanvases();
}
BENCHMARK(BM_CanvasLayout)->Unit(benchmark::kMicrosecond);

void BM_CanvasCollectMeshes(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) benchmark::DoNotOptimize(CanvasDrawer::Collect());
}
BENCHMARK(BM_CanvasCollectMeshes)->Unit(benchmark::kMicrosecond);

void BM_CanvasRaycast(benchmark::State& state) {
    Screen screen;
    PointerEventData data(screen.system);
    data.position = {640, 360};
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        screen.system->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_CanvasRaycast)->Unit(benchmark::kMicrosecond);

} // namespace
