#pragma once

namespace engine::Mathf {

/// Smooth 2-D gradient (Perlin) noise in [0, 1], continuous in x and y, repeating
/// every 256 units on each axis. At integer lattice points it is exactly 0.5.
/// The same (x, y) always gives the same value (no seed).
float PerlinNoise(float x, float y);

}  // namespace engine::Mathf
