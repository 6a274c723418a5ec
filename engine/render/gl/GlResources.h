#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

namespace engine {
class Mesh;
class Texture;
class Texture2D;
class Cubemap;
class RenderTexture;
} // namespace engine

namespace engine::gl {

/// Set false when the context goes, so objects freed later skip the GL calls.
using ContextAlive = std::shared_ptr<bool>;

/// A mesh's buffers: one interleaved vertex buffer, one index buffer with every sub-mesh.
struct GlMesh {
    struct Range {
        GLenum mode = GL_TRIANGLES;
        GLsizei count = 0;
        std::size_t offset = 0;  // bytes into the index buffer
    };
    ContextAlive alive;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t version = 0;
    std::vector<Range> ranges;
    ~GlMesh();
};

struct GlTexture {
    ContextAlive alive;
    GLuint id = 0;
    std::uint64_t version = 0;
    ~GlTexture();
};

/// A framebuffer with a colour texture and an optional depth buffer. With more than one
/// sample, drawing goes to a multisampled framebuffer (`drawFbo`) that `Resolve` copies into
/// the colour texture.
struct GlTarget {
    ContextAlive alive;
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int width = 0, height = 0, samples = 1;
    std::uint64_t version = 0;
    ~GlTarget();
    /// (Re)makes the storage at this size; `samples` is clamped to what the driver offers.
    void Make(int w, int h, bool withDepth, int samples = 1);
    [[nodiscard]] GLuint drawFbo() const { return msFbo ? msFbo : fbo; }
    /// After drawing: the samples into the colour texture (nothing when single-sampled).
    void Resolve() const;
};

/// The device's copy of a mesh, uploaded when missing or out of date; null for an unreadable
/// mesh that was never uploaded.
GlMesh* Prepare(const Mesh& mesh, const ContextAlive& alive);
/// The texture object (2-D or cube), uploaded when missing or out of date.
GLuint Prepare(const Texture& texture, const ContextAlive& alive);
GlTarget& Prepare(const RenderTexture& target, const ContextAlive& alive);

} // namespace engine::gl
