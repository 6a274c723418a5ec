#pragma once

#include <array>
#include <string>

#include <epoxy/gl.h>

#include "engine/render/Shader.h"

namespace engine::gl {

/// The first of the four attribute locations of a per-instance model matrix (columns).
inline constexpr GLuint kInstanceModelLocation = 4;

/// Uniform locations of the world program.
struct WorldProgram {
    GLuint id = 0;
    GLint model = -1, instanced = -1, view = -1, proj = -1, st = -1, tex = -1, color = -1, globalColor = -1;
    GLint ambSky = -1, ambEq = -1, ambGround = -1, lightDir = -1, lightColor = -1;
    GLint fogMode = -1, fogColor = -1, fogParams = -1;
};

struct SkyProgram {
    GLuint id = 0;
    GLint view = -1, proj = -1, sky = -1;
};

/// The compiled programs: one world program per shader kind (built from one source with
/// switches: per-vertex light, fog) and the sky program.
class Programs {
public:
    /// Compiles everything; false with `error` set on the first failure.
    [[nodiscard]] bool Build(std::string* error);
    void Destroy();
    [[nodiscard]] const WorldProgram& world(ShaderKind kind) const { return world_[static_cast<std::size_t>(kind)]; }
    [[nodiscard]] const SkyProgram& sky() const { return sky_; }

private:
    std::array<WorldProgram, 6> world_{};
    SkyProgram sky_{};
};

} // namespace engine::gl
