/*
 * Copies meshes, textures and render targets to OpenGL and keeps the copies current. Each
 * `Prepare` looks in the asset's `deviceData` slot, drops a copy tied to another context, makes
 * one when the slot is empty and refills it when its version differs from the asset's. The result
 * belongs to that slot, so it lives no longer than the slot keeps it. The calls need a current GL
 * context, and the shared `alive` flag tells the destructors whether deletion may still reach GL.
 */
#include "engine/render/gl/GlResources.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Cubemap.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine::gl {
namespace {

// Layout of one vertex in the buffer, which the attribute pointers in `Upload` describe by offset.
// The sizes 12 + 4 + 12 + 8 give 36 bytes without padding; a new member needs an attribute there
// too.
struct Vertex {
    float pos[3];
    std::uint8_t color[4];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(Vertex) == 36);

GLenum Mode(MeshTopology t) {
    switch (t) {
    case MeshTopology::Lines: return GL_LINES;
    case MeshTopology::Points: return GL_POINTS;
    case MeshTopology::Triangles: break;
    }
    return GL_TRIANGLES;
}

// Positions set the vertex count. A shorter or empty attribute array is filled up with white, an
// upward normal or a zero uv, so a mesh with positions alone still gives complete vertices.
void Upload(GlMesh& g, const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& c = mesh.colors32();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    std::vector<Vertex> data(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        Vertex& d = data[i];
        std::memcpy(d.pos, &v[i], sizeof d.pos);
        const Color32 col = i < c.size() ? c[i] : Color32(255, 255, 255, 255);
        d.color[0] = col.r, d.color[1] = col.g, d.color[2] = col.b, d.color[3] = col.a;
        const glm::vec3 nn = i < n.size() ? n[i] : glm::vec3(0, 1, 0);
        std::memcpy(d.normal, &nn, sizeof d.normal);
        const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0);
        std::memcpy(d.uv, &t, sizeof d.uv);
    }
    std::vector<std::uint32_t> indices;
    g.ranges.clear();
    for (const auto& s : mesh.subMeshes()) {
        // The range is recorded before its indices are appended, so `indices.size()` is still its
        // start. Indices are four bytes each: sub-meshes of 6 and 3 indices get offsets 0 and 24.
        // The index values are not rebased, since all sub-meshes share one vertex buffer.
        g.ranges.push_back({Mode(s.topology), static_cast<GLsizei>(s.indices.size()), indices.size() * 4});
        indices.insert(indices.end(), s.indices.begin(), s.indices.end());
    }
    // The attribute setup is needed once: the vertex array object remembers the pointers and their
    // buffer, and later `glBufferData` calls replace the contents under the same buffer names.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glEnableVertexAttribArray(1);
        // `GL_TRUE` normalises the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    } else {
        // Binding the vertex array also brings back its index buffer. The `GL_ARRAY_BUFFER`
        // binding is not part of that state, so it has to be bound by hand before the upload.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(), GL_DYNAMIC_DRAW);
    // Unbinding keeps a later index buffer bind elsewhere from changing this mesh's vertex array.
    glBindVertexArray(0);
    g.version = mesh.version();
}

void SetSampling(GLenum target, const Texture& t, bool mips) {
    const GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // A mipmap filter on a texture with only level 0 would make it incomplete, so without mips the
    // minification filter equals the magnification one.
    const GLint min = !mips ? mag : (t.filterMode == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    // Only 2-D textures can repeat. Cube maps clamp on all three axes whatever `wrapMode` says.
    const GLint wrap = t.wrapMode == TextureWrapMode::Repeat && target == GL_TEXTURE_2D ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

} // namespace

GlMesh::~GlMesh() {
    // `Upload` makes the three objects together, so a zero `vao` means there is nothing to delete.
    // A missing or false `alive` skips the GL calls.
    if (!alive || !*alive || !vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
}

GlTexture::~GlTexture() {
    if (alive && *alive && id) glDeleteTextures(1, &id);
}

GlTarget::~GlTarget() {
    if (!alive || !*alive) return;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
}

// Copies colour only, between equal rectangles, as a multisample resolve requires. It leaves
// `msFbo` bound for reading and `fbo` for drawing, so bind the next target afterwards.
void GlTarget::Resolve() const {
    if (!msFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Existing GL names are kept and only their storage is replaced, so a resize does not change the
// ids. The old image is lost, the new contents are undefined until drawn, and a framebuffer of
// this target stays bound.
void GlTarget::Make(int w, int h, bool withDepth, int wantSamples) {
    if (!fbo) glGenFramebuffers(1, &fbo);
    if (!color) glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minification filter expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        if (!depth) glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 samples with a driver limit of 4 gives 4, and a request of 0 gives 1. The
    // inner `max` keeps the upper bound from falling below the lower one, which `std::clamp` does
    // not allow.
    samples = std::clamp(wantSamples, 1, std::max(1, static_cast<int>(maxSamples)));
    if (samples > 1) {
        if (!msFbo) glGenFramebuffers(1, &msFbo);
        if (!msColor) glGenRenderbuffers(1, &msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        if (withDepth) {
            if (!msDepth) glGenRenderbuffers(1, &msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        }
    }
    width = w;
    height = h;
}

namespace {
// Device data made by another (closed) context is dropped and made again in this one.
template <class G>
G* Current(std::shared_ptr<void>& data, const ContextAlive& alive) {
    // The slot is untyped, so the caller must name the type that was stored in it. The flags are
    // compared as pointers: each context needs its own `alive` object, and the value inside is not
    // looked at here.
    auto* g = static_cast<G*>(data.get());
    if (g && g->alive != alive) {
        data.reset();
        return nullptr;
    }
    return g;
}
} // namespace

GlMesh* Prepare(const Mesh& mesh, const ContextAlive& alive) {
    auto* g = Current<GlMesh>(mesh.deviceData, alive);
    if (g && g->version == mesh.version()) return g;
    if (!mesh.isReadable()) return g;  // nothing to upload from; draw what the device has
    if (!g) {
        auto owned = std::make_shared<GlMesh>();
        owned->alive = alive;
        g = owned.get();
        // The `shared_ptr<void>` keeps the deleter of `GlMesh`, so resetting the slot still runs
        // the right destructor.
        mesh.deviceData = owned;
    }
    Upload(*g, mesh);
    return g;
}

GLuint Prepare(const Texture& texture, const ContextAlive& alive) {
    // Render textures have to branch off first: their slot holds a `GlTarget`, which the cast to
    // `GlTexture` below would misread.
    if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) return Prepare(*rt, alive).color;
    auto* g = Current<GlTexture>(texture.deviceData, alive);
    if (g && g->version == texture.version()) return g->id;
    if (!g) {
        auto owned = std::make_shared<GlTexture>();
        owned->alive = alive;
        glGenTextures(1, &owned->id);
        g = owned.get();
        texture.deviceData = owned;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (auto* t2 = dynamic_cast<const Texture2D*>(&texture)) {
        glBindTexture(GL_TEXTURE_2D, g->id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2->rgba().data());
        const bool mips = t2->mipChain();
        // Mipmaps are built from level 0, so this must follow the upload.
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        SetSampling(GL_TEXTURE_2D, texture, mips);
    } else if (auto* cube = dynamic_cast<const Cubemap*>(&texture)) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, g->id);
        // GL numbers the six face targets consecutively from positive X, so the `CubemapFace`
        // values 0 to 5 must follow the same order.
        for (int f = 0; f < 6; ++f)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, cube->edge(), cube->edge(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, cube->GetPixels32(static_cast<CubemapFace>(f)).data());
        SetSampling(GL_TEXTURE_CUBE_MAP, texture, false);
    }
    g->version = texture.version();
    return g->id;
}

GlTarget& Prepare(const RenderTexture& target, const ContextAlive& alive) {
    auto* g = Current<GlTarget>(target.deviceData, alive);
    if (!g) {
        auto owned = std::make_shared<GlTarget>();
        owned->alive = alive;
        g = owned.get();
        target.deviceData = owned;
    }
    // A new `GlTarget` has width and height 0, so the first call with a real size always makes the
    // storage, even if the versions happen to match.
    if (g->version != target.version() || g->width != target.width() || g->height != target.height()) {
        g->Make(target.width(), target.height(), target.depth() > 0, target.antiAliasing());
        g->version = target.version();
    }
    return *g;
}

} // namespace engine::gl
