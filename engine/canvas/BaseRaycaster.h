#pragma once

#include <vector>

#include "engine/canvas/EventData.h"
#include "engine/core/Behaviour.h"
#include "engine/resources/Serializable.h"

namespace engine {

/// Finds what lies under a pointer for the event system. Enabled raycasters register
/// themselves; the event system asks them all and sorts their results together.
class BaseRaycaster : public Behaviour {
public:
    ~BaseRaycaster() override;
    /// Appends the hits under `data.position`, top-most first.
    virtual void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) = 0;
    /// The camera the hits were seen through (null: screen pixels).
    [[nodiscard]] virtual Camera* eventCamera() const = 0;
    /// Higher sorts first among raycasters.
    [[nodiscard]] virtual int sortOrderPriority() const { return 0; }

    [[nodiscard]] static const std::vector<BaseRaycaster*>& all();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Hits the graphics of the canvas on its object: those with `raycastTarget` on, active and
/// enabled, inside every mask above them and under no canvas group that stops raycasts.
class GraphicRaycaster final : public Serializable<GraphicRaycaster, BaseRaycaster> {
public:
    ~GraphicRaycaster() override;
    void VisitFields(FieldVisitor& v);

    /// Skips graphics seen from behind.
    bool ignoreReversedGraphics = true;

    void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) override;
    [[nodiscard]] Camera* eventCamera() const override;
    /// The canvas's place in the drawing order (`Canvas::SortedCanvases`).
    [[nodiscard]] int sortOrderPriority() const override;
};

} // namespace engine
