// A shop-sized screen: a scrolling grid of 120 item cards (image, label, price, button) under a
// scaled overlay canvas. Measures one frame's layout pass, one pointer raycast, and the drawer's
// collection of a frame (layout included): with nothing changed, with one card's price and
// colour changed, and with the grid scrolled (every card moves). Each collected frame goes
// through `CollectFrame`, so a profiler can count its instructions alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CollectFrame*' canvas_bench
#include <string>
#include <vector>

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
    RectTransform* grid = nullptr;
    std::vector<Text*> prices;
    std::vector<UIImage*> cards;
    Screen() {
        GameObject* root = GameObject::Create("Shop");
        root->AddComponent<RectTransform>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        GameObject* gridObject = Child("Grid", root, {600, 0});
        grid = gridObject->GetComponent<RectTransform>();
        auto* layout = gridObject->AddComponent<GridLayoutGroup>();
        layout->cellSize = {140, 180};
        layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        layout->constraintCount = 4;
        gridObject->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 120; ++i) {
            GameObject* card = Child("Card", gridObject, {140, 180});
            cards.push_back(card->AddComponent<UIImage>());
            card->AddComponent<Button>();
            Child("Icon", card, {100, 100})->AddComponent<UIImage>();
            Child("Name", card, {130, 30})->AddComponent<Text>()->SetText("Board " + std::to_string(i));
            prices.push_back(Child("Price", card, {130, 30})->AddComponent<Text>());
            prices.back()->SetText(std::to_string(250 * i));
        }
        system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        (void)CanvasDrawer::Collect();  // bakes the glyphs once
    }
};

[[gnu::noinline]] std::size_t CollectFrame() { return CanvasDrawer::Collect().size(); }

void BM_CanvasLayout(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) Canvas::ForceUpdateCanvases();
}
BENCHMARK(BM_CanvasLayout)->Unit(benchmark::kMicrosecond);

void BM_CanvasCollectMeshes(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) benchmark::DoNotOptimize(CollectFrame());
}
BENCHMARK(BM_CanvasCollectMeshes)->Unit(benchmark::kMicrosecond);

// A purchase: one card's price text and its frame's colour change each frame (the glyphs are
// baked before, as a running counter's would be).
void BM_CanvasCollectOneCardChanged(benchmark::State& state) {
    Screen screen;
    int frame = 0;
    const auto change = [&] {
        const bool odd = (++frame & 1) != 0;
        screen.prices[7]->SetText(odd ? "Owned 1" : "Owned 2");
        screen.cards[7]->SetColor(odd ? Color{0.5f, 0.5f, 0.5f, 1.0f} : Color::white());
    };
    for (int warm = 0; warm < 2; ++warm) {
        change();
        (void)CanvasDrawer::Collect();
    }
    for (auto _ : state) {
        change();
        benchmark::DoNotOptimize(CollectFrame());
    }
}
BENCHMARK(BM_CanvasCollectOneCardChanged)->Unit(benchmark::kMicrosecond);

// A scrolling list: the grid moves every frame, so every card is drawn somewhere else.
void BM_CanvasCollectScrolled(benchmark::State& state) {
    Screen screen;
    float y = 0.0f;
    for (auto _ : state) {
        y = y > 500.0f ? 0.0f : y + 3.0f;
        screen.grid->SetAnchoredPosition({0.0f, y});
        benchmark::DoNotOptimize(CollectFrame());
    }
}
BENCHMARK(BM_CanvasCollectScrolled)->Unit(benchmark::kMicrosecond);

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
