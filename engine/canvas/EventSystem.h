#pragma once

#include <vector>

#include "engine/canvas/EventData.h"
#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {

class BaseInputModule;

/// Turns input into interface events. Each frame (in its Update) it lays out the canvases,
/// lets every input module on its object update, picks the active module — the first in
/// component order that is supported and asks for activation, else the current one, else the
/// first supported one — and lets it process (in the frame it was activated too, so no press
/// is lost to a change of module).
/// It keeps the selected object: `SetSelectedGameObject` sends deselect to the old one and
/// select to the new one. `current` is the most recently enabled event system.
class EventSystem final : public Serializable<EventSystem> {
public:
    ~EventSystem() override;
    void VisitFields(FieldVisitor& v);

    /// Selected when the system first updates, and the default for modules that need one.
    Ref<GameObject> firstSelectedGameObject;
    /// Whether modules send move, submit and cancel.
    bool sendNavigationEvents = true;
    /// Pixels a pointer must move from its press before a drag starts.
    int pixelDragThreshold = 10;

    [[nodiscard]] static EventSystem* current();
    static void SetCurrent(EventSystem* system);

    [[nodiscard]] GameObject* currentSelectedGameObject() const { return selected_.get(); }
    /// Deselects the old object and selects `object` (null: nothing). A call made while a
    /// select or deselect handler runs is refused (it would recurse), returning false.
    bool SetSelectedGameObject(GameObject* object, BaseEventData* data = nullptr);
    [[nodiscard]] bool alreadySelecting() const { return selecting_; }

    [[nodiscard]] BaseInputModule* currentInputModule() const { return module_.get(); }
    /// False while the application window has no focus.
    [[nodiscard]] bool isFocused() const { return focused_; }

    /// Every enabled raycaster's hits under `data.position`, top-most first: by the
    /// raycasters' sort priority, then draw depth, then distance.
    void RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) const;
    /// True when the pointer (the left mouse button's -1 by default) is over an interface object.
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;

    /// One pass of module selection and processing (the Update calls it).
    void Tick();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override { focused_ = focused; }

private:
    Ref<GameObject> selected_;
    Ref<BaseInputModule> module_;
    bool selecting_ = false;
    bool focused_ = true;
    bool startedSelection_ = false;
};

} // namespace engine
