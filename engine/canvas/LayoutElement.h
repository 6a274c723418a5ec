#pragma once

#include "engine/resources/Serializable.h"

namespace engine {

class RectTransform;

/// Overrides the sizes a layout group reads from an object, or takes it out of layout.
/// A negative value leaves that size to the object's other components.
class LayoutElement final : public Serializable<LayoutElement> {
public:
    ~LayoutElement() override;
    void VisitFields(FieldVisitor& v);

    /// On: layout groups skip this object (it keeps its own rect).
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

/// The sizes layout reads from an object: the largest that any of its components asks for
/// (layout element, layout group, text, image), on axis 0 (width) or 1 (height).
class LayoutUtility {
public:
    [[nodiscard]] static float GetMinSize(const RectTransform& rect, int axis);
    [[nodiscard]] static float GetPreferredSize(const RectTransform& rect, int axis);
    [[nodiscard]] static float GetFlexibleSize(const RectTransform& rect, int axis);
    /// True for an active object without an enabled, ignoring layout element.
    [[nodiscard]] static bool TakesPart(const RectTransform& rect);
};

} // namespace engine
