/*
 * Keeps a list of the children that have a rectangle and lays them out in one pass. Each pass
 * checks the list against the current children, derives one cell size from the rectangle and the
 * cell count, then walks a cursor from the starting corner. The anchor and direction tables are
 * indexed by corner, so one loop serves all four.
 */
#include "ui/DynamicGridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Fields.h"

void DynamicGridLayout::Padding::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "left", left);
    engine::Field(v, "right", right);
    engine::Field(v, "top", top);
    engine::Field(v, "bottom", bottom);
}

void DynamicGridLayout::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "constraint", constraint);
    engine::Field(v, "constraintCount", constraintCount);
    engine::Field(v, "spacing", spacing);
    engine::Field(v, "padding", padding);
    engine::Field(v, "startingCorner", startingCorner);
}

glm::vec2 DynamicGridLayout::CellSize(std::size_t cells) const {
    const auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return glm::vec2(0.0f);
    const int count = std::max(constraintCount, 1);
    // Rounds up so that a partly filled line counts: 7 cells at 3 per line give (7 + 2) / 3 = 3
    // lines.
    const auto lines = static_cast<float>((cells + static_cast<std::size_t>(count) - 1) / static_cast<std::size_t>(count));
    const float columns = constraint == Constraint::Columns ? static_cast<float>(count) : std::max(lines, 1.0f);
    const float rows = constraint == Constraint::Columns ? std::max(lines, 1.0f) : static_cast<float>(count);
    const engine::Rect r = rect->rect();
    // n cells have n - 1 gaps, so one extra spacing is added before dividing and taken off each
    // cell after: 320 wide, 10 apart, 3 columns, no padding gives 330 / 3 - 10 = 100.
    return {(spacing.x + r.width - padding.left - padding.right) / columns - spacing.x,
            (spacing.y + r.height - padding.top - padding.bottom) / rows - spacing.y};
}

void DynamicGridLayout::Layout() {
    const engine::Transform& self = transform();
    bool changed = self.childCount() != items_.size();
    // An unchanged count can still hide a reorder or a replaced child, so each entry is checked
    // too.
    for (std::size_t i = 0; !changed && i < items_.size(); ++i)
        changed = !items_[i] || items_[i]->GetSiblingIndex() != lastIndices_[i];
    if (changed) {
        items_.clear();
        lastIndices_.clear();
        for (std::size_t i = 0; i < self.childCount(); ++i) {
            auto* rect = self.GetChild(i)->gameObject().GetComponent<engine::RectTransform>();
            if (!rect) continue;
            items_.emplace_back(rect);
            lastIndices_.push_back(i);
        }
    }
    const int count = std::max(constraintCount, 1);
    const glm::vec2 cell = CellSize(items_.size());
    const auto corner = static_cast<std::size_t>(startingCorner);
    const glm::vec2 anchor = cornerAnchors[corner];
    const glm::vec2 dir = cornerDirections[corner];
    // Padding pushes inwards from the corner; y grows upwards, so top padding is negative.
    glm::vec2 start;
    switch (startingCorner) {
    case Corner::UpperLeft: start = {padding.left, -padding.top}; break;
    case Corner::UpperRight: start = {-padding.right, -padding.top}; break;
    case Corner::LowerLeft: start = {padding.left, padding.bottom}; break;
    case Corner::LowerRight: start = {-padding.right, padding.bottom}; break;
    }
    const int along = constraint == Constraint::Columns ? 0 : 1;  // the constrained axis
    const int across = 1 - along;
    glm::vec2 cursor = start;
    for (std::size_t k = 0; k < items_.size(); ++k) {
        engine::RectTransform* item = items_[k].get();
        if (!item) continue;
        item->SetAnchorMin(anchor);
        item->SetAnchorMax(anchor);
        item->SetSizeDelta(cell);
        item->SetPivot({0.5f, 0.5f});
        // The pivot is the cell's centre, so it lies half a cell from the cursor in the fill
        // direction.
        item->SetAnchoredPosition(cursor + cell * 0.5f * dir);
        // With a count of 3, k = 2 ends a line: the cursor returns to the start along it and steps
        // one cell across.
        if ((k + 1) % static_cast<std::size_t>(count) != 0) {
            cursor[along] += (cell[along] + spacing[along]) * dir[along];
        } else {
            cursor[along] = start[along];
            cursor[across] += (cell[across] + spacing[across]) * dir[across];
        }
    }
}
