/*
 * Measures and places the children of canvas objects in rows, columns or grids, and fits objects
 * to their content. Sizes are gathered from the bottom up, as groups ask LayoutUtility about
 * children that may hold groups themselves; positions are then handed from the top down by the
 * rebuild. The shared state is each object's RectTransform: a group reads its own rect and writes
 * those of its children. An object's size must therefore be settled before its group runs, and its
 * group must run before its children are visited.
 */
#include "engine/canvas/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"

namespace engine {
namespace {
float PaddingOn(const RectOffset& p, int axis) {
    return axis == 0 ? static_cast<float>(p.left + p.right) : static_cast<float>(p.top + p.bottom);
}
float LeadingPadding(const RectOffset& p, int axis) {
    return static_cast<float>(axis == 0 ? p.left : p.top);
}
} // namespace

void RectOffset::VisitFields(FieldVisitor& v) {
    Field(v, "left", left);
    Field(v, "right", right);
    Field(v, "top", top);
    Field(v, "bottom", bottom);
}

void LayoutGroup::VisitFields(FieldVisitor& v) {
    Field(v, "padding", padding);
    Field(v, "childAlignment", childAlignment);
}

// None of the groups here overrides this, so a nested group takes a share of extra room only
// through a layout element's flexible size or a parent that forces expansion.
float LayoutGroup::FlexibleSize(const RectTransform& self, int axis) const {
    (void)self;
    (void)axis;
    return 0.0f;
}

// Measuring and placing both start from this list, so the two agree on which children count and
// how many gaps lie between them. The pointers are borrowed from the child objects.
std::vector<RectTransform*> LayoutGroup::Children(const RectTransform& self) {
    std::vector<RectTransform*> out;
    const Transform& t = self.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (auto* rect = t.GetChild(i)->gameObject().GetComponent<RectTransform>(); rect && LayoutUtility::TakesPart(*rect))
            out.push_back(rect);
    return out;
}

void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size) {
    glm::vec2 anchorMin = child.anchorMin(), anchorMax = child.anchorMax();
    // Both anchors meet at one point on this axis, left for x and top for y, so sizeDelta below
    // can hold the plain size. The other axis keeps its values throughout.
    anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.SetAnchorMin(anchorMin);
    child.SetAnchorMax(anchorMax);
    glm::vec2 sizeDelta = child.sizeDelta();
    sizeDelta[axis] = size;
    child.SetSizeDelta(sizeDelta);
    glm::vec2 position = child.anchoredPosition();
    // The position is that of the pivot, and y is negated because `pos` runs down while the
    // anchored y runs up. With pos 10, size 40 and pivot 0.25, x is 10 + 10 = 20 and y is -10 - 30
    // = -40.
    position[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1.0f - child.pivot().y);
    child.SetAnchoredPosition(position);
}

float LayoutGroup::AlignedStart(int axis, float available, float size) const {
    const int a = static_cast<int>(childAlignment);
    // Relies on the alignment values being numbered in rows of three: 5 gives step 2 across and
    // step 1 down.
    const int step = axis == 0 ? a % 3 : a / 3;  // 0 leading (left / upper), 1 centre, 2 trailing
    // With 200 available and a size of 120, the steps give 0, 40 and 80. A block larger than the
    // room gets a negative start when centred or trailing, so it spills over the leading edge.
    return (available - size) * 0.5f * static_cast<float>(step);
}

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    Field(v, "spacing", spacing);
    Field(v, "childControlWidth", childControlWidth);
    Field(v, "childControlHeight", childControlHeight);
    Field(v, "childForceExpandWidth", childForceExpandWidth);
    Field(v, "childForceExpandHeight", childForceExpandHeight);
}

// Sums the children along the group's direction and takes the largest across it. Children of 50,
// 30 and 20 with spacing 10 and padding 5 on each side need 100 + 20 + 10 = 130 along and 50 + 10
// = 60 across.
float HorizontalOrVerticalLayoutGroup::Total(const RectTransform& self, int axis, bool preferred) const {
    const bool along = (axis == 1) == vertical_;
    const bool controls = axis == 0 ? childControlWidth : childControlHeight;
    float total = 0.0f;
    const auto children = Children(self);
    for (RectTransform* c : children) {
        // A size the group doesn't control is taken from the child's current rect, so minimum and
        // preferred come out the same on that axis.
        const float s = controls ? (preferred ? LayoutUtility::GetPreferredSize(*c, axis) : LayoutUtility::GetMinSize(*c, axis))
                                 : c->rect().size()[axis];
        total = along ? total + s : std::max(total, s);
    }
    // The empty check matters because size() is unsigned and 0 - 1 would wrap to a huge count.
    if (along && !children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    return total + PaddingOn(padding, axis);
}

float HorizontalOrVerticalLayoutGroup::MinSize(const RectTransform& self, int axis) const { return Total(self, axis, false); }
float HorizontalOrVerticalLayoutGroup::PreferredSize(const RectTransform& self, int axis) const {
    return Total(self, axis, true);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) {
    const auto children = Children(self);
    const glm::vec2 size = self.rect().size();
    for (int axis = 0; axis < 2; ++axis) {
        const bool along = (axis == 1) == vertical_;
        const bool controls = axis == 0 ? childControlWidth : childControlHeight;
        const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        const float available = size[axis] - PaddingOn(padding, axis);
        // Across the direction, each child is sized and aligned on its own. A controlled child
        // fills the room when expanding, else its preferred size is capped by it; an uncontrolled
        // child keeps its size even if it sticks out.
        if (!along) {
            for (RectTransform* c : children) {
                float s = c->rect().size()[axis];
                if (controls) s = expand ? available : std::min(available, LayoutUtility::GetPreferredSize(*c, axis));
                Place(*c, axis, LeadingPadding(padding, axis) + AlignedStart(axis, available, s), s);
            }
            continue;
        }
        // Both lists run parallel to `children`, index by index.
        std::vector<float> sizes, flex;
        float used = 0.0f, flexTotal = 0.0f;
        for (RectTransform* c : children) {
            const float s = controls ? LayoutUtility::GetPreferredSize(*c, axis) : c->rect().size()[axis];
            float f = LayoutUtility::GetFlexibleSize(*c, axis);
            // Forced expansion gives each child a weight of at least 1; a larger flexible size
            // keeps its greater share.
            if (expand) f = std::max(f, 1.0f);
            sizes.push_back(s);
            flex.push_back(f);
            used += s;
            flexTotal += f;
        }
        if (!children.empty()) used += spacing * static_cast<float>(children.size() - 1);
        // Negative when the children don't fit. They are not shrunk then: they keep their sizes
        // and overflow as the alignment dictates.
        const float extra = available - used;
        // Extra room goes to flexible children when the group sizes them; otherwise the block
        // of children is aligned (or, forced to expand, spread out).
        if (controls && extra > 0.0f && flexTotal > 0.0f) {
            // Shares go by weight: 60 extra with weights 1 and 2 adds 20 and 40.
            for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] += extra * flex[i] / flexTotal;
        }
        // Summed again because the sizes may have grown. After growth the block fills the
        // available room, up to rounding, and the alignment offset falls to about zero.
        float total = spacing * static_cast<float>(children.size() > 0 ? children.size() - 1 : 0);
        for (float s : sizes) total += s;
        float pos = LeadingPadding(padding, axis) + AlignedStart(axis, available, total);
        float gap = spacing;
        // Sizes can't change here, so the room goes into the gaps and alignment is dropped. With
        // 60 extra, three children and spacing 10, each gap becomes 10 + 20 = 30, and half a
        // share, 10, is left before the first child and after the last.
        if (!controls && expand && children.size() > 0 && extra > 0.0f) {
            pos = LeadingPadding(padding, axis);
            gap = spacing + extra / static_cast<float>(children.size());
            pos += (gap - spacing) * 0.5f;
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            Place(*children[i], axis, pos, sizes[i]);
            pos += sizes[i] + gap;
        }
    }
}

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    LayoutGroup::VisitFields(v);
    Field(v, "cellSize", cellSize);
    Field(v, "spacing", spacing);
    Field(v, "constraint", constraint);
    Field(v, "constraintCount", constraintCount);
}

// Returns columns in x and rows in y, so callers can index the result by axis.
glm::ivec2 GridLayoutGroup::Grid(const RectTransform& self, int count) const {
    if (count <= 0) return {0, 0};
    const int fixed = std::max(1, constraintCount);
    // Adding fixed - 1 rounds the division up: 7 cells in 3 columns take (7 + 2) / 3 = 3 rows.
    // Fewer cells than columns narrow the grid to the cell count.
    if (constraint == Constraint::FixedColumnCount) return {std::min(fixed, count), (count + fixed - 1) / fixed};
    if (constraint == Constraint::FixedRowCount) return {(count + fixed - 1) / fixed, std::min(fixed, count)};
    const float width = self.rect().width - PaddingOn(padding, 0);
    // One spacing is added to the width because n columns have only n - 1 gaps: width 320, cell
    // 100 and spacing 10 give 330 / 110 = 3. The small term keeps rounding from losing a column
    // that fits exactly. At least one column remains however narrow the rect is.
    const int columns = std::clamp(static_cast<int>(std::floor((width + spacing.x + 1e-3f) / (cellSize.x + spacing.x))), 1, count);
    return {columns, (count + columns - 1) / columns};
}

float GridLayoutGroup::MinSize(const RectTransform& self, int axis) const {
    const int count = static_cast<int>(Children(self).size());
    // A flexible grid can wrap down to a single column, so its minimum width is one cell, even
    // without children. Its height goes through Grid and so depends on the current width.
    if (constraint == Constraint::Flexible && axis == 0) return cellSize.x + PaddingOn(padding, 0);
    const glm::ivec2 grid = Grid(self, count);
    const int n = grid[axis];
    return PaddingOn(padding, axis) + cellSize[axis] * static_cast<float>(n) + spacing[axis] * static_cast<float>(std::max(0, n - 1));
}

float GridLayoutGroup::PreferredSize(const RectTransform& self, int axis) const {
    if (constraint == Constraint::Flexible && axis == 0) {
        const int count = static_cast<int>(Children(self).size());
        // Aims for a roughly square grid: 5 children give ceil(2.24) = 3 columns. The lower bound
        // keeps one column when there are no children.
        const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
        return PaddingOn(padding, 0) + cellSize.x * static_cast<float>(columns) + spacing.x * static_cast<float>(columns - 1);
    }
    return MinSize(self, axis);
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
    const auto children = Children(self);
    const glm::ivec2 grid = Grid(self, static_cast<int>(children.size()));
    // An empty grid has zero columns, which would be a divisor in the loop below.
    if (grid.x == 0) return;
    const glm::vec2 block{cellSize.x * static_cast<float>(grid.x) + spacing.x * static_cast<float>(grid.x - 1),
                          cellSize.y * static_cast<float>(grid.y) + spacing.y * static_cast<float>(grid.y - 1)};
    const glm::vec2 size = self.rect().size();
    // The block is aligned as a whole, so a partly filled last row still starts at the block's
    // left edge.
    const float startX = static_cast<float>(padding.left) + AlignedStart(0, size.x - PaddingOn(padding, 0), block.x);
    const float startY = static_cast<float>(padding.top) + AlignedStart(1, size.y - PaddingOn(padding, 1), block.y);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // With 3 columns, child 5 lands in column 2 of row 1.
        const int column = static_cast<int>(i) % grid.x;
        const int row = static_cast<int>(i) / grid.x;
        Place(*children[i], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(column), cellSize.x);
        Place(*children[i], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
    }
}

void ContentSizeFitter::VisitFields(FieldVisitor& v) {
    Field(v, "horizontalFit", horizontalFit);
    Field(v, "verticalFit", verticalFit);
}

void ContentSizeFitter::SetLayout(RectTransform& self) const {
    const FitMode modes[2] = {horizontalFit, verticalFit};
    // Width comes before height because a flexible grid on the same object derives its row count
    // from the rect's width.
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const float size = modes[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(self, axis)
                                                           : LayoutUtility::GetPreferredSize(self, axis);
        self.SetSizeWithCurrentAnchors(axis, size);
    }
}

namespace {

// Lays out `root` and its descendants from the top down, each placed inside its parent's rect
// `parentRect`, already laid out; the first call (no parent rect) places the ancestors too.
void RebuildTree(RectTransform& root, const Rect* parentRect) {
    const GameObject& object = root.gameObject();
    if (!object.activeInHierarchy()) return;
    // Fitters get a pass of their own so that, whatever the component order, groups read the
    // fitted rect.
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (!c->isActiveAndEnabled()) continue;
        if (auto* fitter = GameObject::As<ContentSizeFitter>(c)) fitter->SetLayout(root);
    }
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if (!c->isActiveAndEnabled()) continue;
        if (auto* group = GameObject::As<LayoutGroup>(c)) group->SetLayout(root);
    }
    // The Transform follows, for code that reads world positions.
    Rect own;
    if (parentRect) {
        // The parent's rect is passed down, so nested calls needn't work out the ancestors again.
        own = root.PlaceWithin(*parentRect);
    } else {
        root.ApplyLayout();
        own = root.rect();
    }
    const Transform& t = root.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;  // laid out when it shows
        // A child without a RectTransform ends the descent, and nothing below it is laid out. A
        // child that ignores layout is still visited, so its own fitter and groups run.
        if (auto* rect = child.GetComponent<RectTransform>()) RebuildTree(*rect, &own);
    }
}

} // namespace

// Fitters and groups run only for `root` and what lies below it, not for its ancestors.
void LayoutRebuilder::Rebuild(RectTransform& root) { RebuildTree(root, nullptr); }

LayoutGroup::~LayoutGroup() = default;

HorizontalOrVerticalLayoutGroup::~HorizontalOrVerticalLayoutGroup() = default;

HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;

VerticalLayoutGroup::~VerticalLayoutGroup() = default;

GridLayoutGroup::~GridLayoutGroup() = default;

ContentSizeFitter::~ContentSizeFitter() = default;

} // namespace engine
