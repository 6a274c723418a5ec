#pragma once

namespace engine {

/// A rectangle of whole pixels, origin at the bottom left.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;
};

} // namespace engine
