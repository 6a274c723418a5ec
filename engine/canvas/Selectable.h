#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/resources/Serializable.h"

namespace engine {

class Graphic;
class Selectable;

/// How a selectable finds its neighbours for move events.
struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    /// Explicit mode's neighbours.
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
    void VisitFields(FieldVisitor& v);
};

/// The tints of a selectable's states.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    /// Seconds of the cross-fade between states.
    float fadeDuration = 0.1f;
    void VisitFields(FieldVisitor& v);
};

/// A control that can be selected, navigated to and pressed. Its look follows its state
/// (normal, highlighted under a pointer, pressed, selected, disabled) by tinting
/// `targetGraphic`. It is interactable when `interactable` is on and no canvas group above
/// says otherwise. A press on it selects it.
class Selectable : public Serializable<Selectable>,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    ~Selectable() override;
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    void VisitFields(FieldVisitor& v);

    Navigation navigation;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// Interactable, and allowed by every canvas group above.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] SelectionState currentSelectionState() const;

    /// Makes this the event system's selected object.
    void Select();

    /// The neighbour a move in each direction selects (by the navigation mode), or null.
    [[nodiscard]] Selectable* FindSelectableOnLeft() const;
    [[nodiscard]] Selectable* FindSelectableOnRight() const;
    [[nodiscard]] Selectable* FindSelectableOnUp() const;
    [[nodiscard]] Selectable* FindSelectableOnDown() const;
    /// The best selectable from this one's edge towards world direction `dir`: ahead of it,
    /// weighting nearness and alignment (dot / squared distance). Null when none.
    [[nodiscard]] Selectable* FindSelectable(glm::vec3 dir) const;

    /// Enabled selectables, in the order they were enabled.
    [[nodiscard]] static const std::vector<Selectable*>& allSelectables();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void OnMove(AxisEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Follows state changes that come from outside (canvas groups, selection by code).
    void Update() override;
    /// Tints the target graphic for `state`; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void RefreshState(bool instant);

    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;

private:
    bool interactable_ = true;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

} // namespace engine
