#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class RectTransform;
}

/// A grid that sizes its cells to fill its rectangle: `constraintCount` cells per row
/// (`Columns`) or per column (`Rows`), from a starting corner. Places the cells every frame;
/// rebuilds its cell list only when children are added, removed or reordered.
class DynamicGridLayout : public engine::Serializable<DynamicGridLayout> {
public:
    enum class Constraint { Columns = 0, Rows = 1 };
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    /// Left, right, top, bottom.
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
        void VisitFields(engine::FieldVisitor& v);
    };

    void VisitFields(engine::FieldVisitor& v);

    Constraint constraint = Constraint::Columns;
    int constraintCount = 1;
    glm::vec2 spacing{0.0f};
    Padding padding;
    Corner startingCorner = Corner::UpperLeft;

    static constexpr std::array<glm::vec2, 4> cornerAnchors{{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
    static constexpr std::array<glm::vec2, 4> cornerDirections{{{1, -1}, {-1, -1}, {1, 1}, {-1, 1}}};

    /// The cell size for `cells` cells in the current rectangle.
    [[nodiscard]] glm::vec2 CellSize(std::size_t cells) const;
    /// Places every cell (rebuilding the list when the children changed).
    void Layout();

protected:
    void Update() override { Layout(); }

private:
    std::vector<engine::Ref<engine::RectTransform>> items_;
    std::vector<std::size_t> lastIndices_;
};
