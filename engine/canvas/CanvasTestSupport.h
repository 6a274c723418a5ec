#pragma once
// Helpers for the canvas tests: a screen-sized overlay canvas with a raycaster, an event system
// with the tests' input module, rect-transformed children, and a component that records the
// events it receives. Header-only; not part of the library.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas/BaseRaycaster.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDrawer.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/EventData.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/UIImage.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/TestInputModule.h"
#include "engine/input/InputTestSupport.h"
#include "engine/render/Screen.h"

namespace engine::testing {

/// Writes "<object>.<Event>" for every pointer, drag and selection event it receives.
class EventRecorder : public Cloneable<EventRecorder>,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IInitializePotentialDragHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IDropHandler {
public:
    explicit EventRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData& d) override { Note("Click" + std::to_string(d.clickCount)); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("InitDrag"); }
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(PointerEventData&) override { Note("Drop"); }

private:
    void Note(const std::string& what) { log_->push_back(name() + "." + what); }
    std::vector<std::string>* log_;
};

class CanvasTest : public InputTest {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }
    void TearDown() override { Screen::SetSize(1280, 720); }

    /// An overlay canvas with a raycaster; `scaled` adds a scaler for 800 × 600 matching
    /// width and height halfway.
    GameObject* MakeCanvas(bool scaled = false, std::string name = "Canvas") {
        GameObject* go = GameObject::Create(std::move(name));
        go->AddComponent<RectTransform>();
        if (scaled) {
            auto* scaler = go->AddComponent<CanvasScaler>();
            scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
            scaler->referenceResolution = {800.0f, 600.0f};
            scaler->matchWidthOrHeight = 0.5f;
        }
        canvas = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        return go;
    }

    /// An event system with the tests' input module.
    EventSystem* MakeEventSystem() {
        GameObject* go = GameObject::Create("EventSystem");
        auto* system = go->AddComponent<EventSystem>();
        module = go->AddComponent<TestInputModule>();
        return system;
    }

    /// A child with a rect at fixed anchors (centre by default) and, when `image`, an image.
    static GameObject* MakeRect(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size,
                                bool image = true, glm::vec2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, &parent->transform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        if (image) go->AddComponent<UIImage>();
        return go;
    }

    Canvas* canvas = nullptr;
    TestInputModule* module = nullptr;
};

} // namespace engine::testing
