#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/TextGenerator.h"
#include "engine/resources/Serializable.h"

namespace engine {

class RectTransform;

/// Inner margins of a layout group, canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    void VisitFields(FieldVisitor& v);
};

/// Places the children of its object (those that take part in layout: active, not ignoring
/// layout), in sibling order, and reports the size they need. A placed child is anchored to
/// the group's top-left corner. The canvas runs the layout each frame, top down.
class LayoutGroup : public Behaviour {
public:
    ~LayoutGroup() override;
    void VisitFields(FieldVisitor& v);

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Positions (and, where the group controls them, sizes) the children.
    virtual void SetLayout(RectTransform& self) = 0;
    /// The sizes the children need on `axis`, padding included.
    [[nodiscard]] virtual float MinSize(const RectTransform& self, int axis) const = 0;
    [[nodiscard]] virtual float PreferredSize(const RectTransform& self, int axis) const = 0;
    [[nodiscard]] virtual float FlexibleSize(const RectTransform& self, int axis) const;

protected:
    [[nodiscard]] static std::vector<RectTransform*> Children(const RectTransform& self);
    /// Puts `child` at `pos` (from the group's top-left corner, y down) with `size` on `axis`.
    static void Place(RectTransform& child, int axis, float pos, float size);
    /// Where a block of `size` starts inside `available` for the alignment on `axis`.
    [[nodiscard]] float AlignedStart(int axis, float available, float size) const;
};

/// A row (horizontal) or a column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    ~HorizontalOrVerticalLayoutGroup() override;
    void VisitFields(FieldVisitor& v);

    float spacing = 0.0f;
    /// The group sets its children's width / height (else it only moves them).
    bool childControlWidth = true;
    bool childControlHeight = true;
    /// Children share extra space even without flexible sizes.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayout(RectTransform& self) override;
    [[nodiscard]] float MinSize(const RectTransform& self, int axis) const override;
    [[nodiscard]] float PreferredSize(const RectTransform& self, int axis) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    [[nodiscard]] float Total(const RectTransform& self, int axis, bool preferred) const;
    bool vertical_;
};

class HorizontalLayoutGroup final : public Serializable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    ~HorizontalLayoutGroup() override;
    HorizontalLayoutGroup() : Serializable(false) {}
    void VisitFields(FieldVisitor& v) { HorizontalOrVerticalLayoutGroup::VisitFields(v); }
};

class VerticalLayoutGroup final : public Serializable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    ~VerticalLayoutGroup() override;
    VerticalLayoutGroup() : Serializable(true) {}
    void VisitFields(FieldVisitor& v) { HorizontalOrVerticalLayoutGroup::VisitFields(v); }
};

/// Cells of one size, filled row by row from the top left.
class GridLayoutGroup final : public Serializable<GridLayoutGroup, LayoutGroup> {
public:
    ~GridLayoutGroup() override;
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    void VisitFields(FieldVisitor& v);

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout(RectTransform& self) override;
    [[nodiscard]] float MinSize(const RectTransform& self, int axis) const override;
    [[nodiscard]] float PreferredSize(const RectTransform& self, int axis) const override;

private:
    /// Columns and rows for `count` cells in `self`.
    [[nodiscard]] glm::ivec2 Grid(const RectTransform& self, int count) const;
};

/// Sizes its own rect to what its content needs.
class ContentSizeFitter final : public Serializable<ContentSizeFitter> {
public:
    ~ContentSizeFitter() override;
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    void VisitFields(FieldVisitor& v);

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(RectTransform& self) const;
};

/// Runs layout over a tree: each object's fitter, then its group, then its children.
class LayoutRebuilder {
public:
    static void Rebuild(RectTransform& root);
};

} // namespace engine
