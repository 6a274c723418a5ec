#pragma once

#include "engine/math/Color.h"

#include <vector>

namespace engine {

/// A colour at a position in [0, 1] of a Gradient (its alpha is not used).
struct GradientColorKey {
    Color color;
    float time = 0.0f;
};

/// An alpha at a position in [0, 1] of a Gradient.
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode {
    Blend,  ///< linear blend between neighbouring keys
    Fixed,  ///< the value of the first key at or after the position, no blending
};

/// Colour over [0, 1] from separate colour and alpha keys.
class Gradient {
public:
    /// White and opaque everywhere (keys at 0 and 1).
    Gradient();

    /// The colour at `time` (clamped to [0, 1]): rgb from the colour keys, a from the alpha keys.
    /// Before the first key and after the last the end key's value holds.
    [[nodiscard]] Color Evaluate(float time) const;

    /// Replaces the keys (each list sorted by time here). An empty list reads as white or opaque.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    [[nodiscard]] const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    [[nodiscard]] const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
