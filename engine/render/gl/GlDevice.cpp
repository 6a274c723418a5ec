/*
 * Draws cameras and screen overlays with OpenGL 3.3 in an SDL window. Without a render target,
 * `DrawCamera` draws into the off-screen `screen` target and resolves it, `DrawScreenBatch` adds
 * overlays to the result, and `Present` copies it to the window and records the window's size for
 * the next frame. `PollWindow` handles window events and the fullscreen toggle noted by the event
 * watch. All drawing shares the state of one context, so each drawing method puts back the blend,
 * depth-write and scissor state that later calls rely on.
 */
#include "engine/render/gl/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Cubemap.h"
#include "engine/render/DrawBatch.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlPrograms.h"
#include "engine/render/gl/GlResources.h"

// Under the leak checker: the D-Bus library that SDL's video part starts keeps a buffer for the
// life of the process, which no shutdown of ours can free. Weak, so a program with its own rules
// replaces these.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace engine {

struct GlDevice::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Shared with the GL storage attached to meshes, textures and targets. It turns false when the
    // context goes, so storage that outlives the device can tell.
    gl::ContextAlive alive = std::make_shared<bool>(true);
    gl::Programs programs;
    gl::GlTarget screen;  // cameras draw here; Present copies it to the window
    GLuint white = 0;     // 1×1 texture for materials without one
    GLuint skyVao = 0, skyVbo = 0;
    GLuint instanceVbo = 0;                // the model matrices of an instanced batch
    std::vector<glm::mat4> instanceModels;  // reused between batches
    // Refilled from the first entry by each `DrawCamera`; the list grows to the largest number of
    // joined batches one call has needed.
    std::vector<std::unique_ptr<Mesh>> joined;  // the world-space meshes of joined batches
    bool quit = false;
    bool minimized = false;
    bool toggleFullscreen = false;  // F11 or Alt+Enter, handled at the next frame's start
    bool fullscreen = false;
};

namespace {

// Sees every event as it is queued without taking it: the fullscreen keys stay queued for the
// input layer too.
int WatchEvents(void* data, SDL_Event* e) {
    auto* s = static_cast<GlDevice::State*>(data);
    // Repeats are ignored, or holding the key down would keep switching back and forth.
    if (e->type == SDL_KEYDOWN && !e->key.repeat) {
        const SDL_Keycode k = e->key.keysym.sym;
        // Only a flag is set here; `PollWindow` does the switch, outside SDL's event delivery.
        if (k == SDLK_F11 || (k == SDLK_RETURN && (e->key.keysym.mod & KMOD_ALT))) s->toggleFullscreen = true;
    }
    return 0;
}

void MakeSkyCube(GlDevice::State& s) {
    // Twelve triangles of a unit cube, seen from inside; only the direction matters.
    static const float v[] = {
        -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  -1, -1, -1, 1,  -1, -1, -1,
        -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  1,  -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,
        1,  1,  -1, 1,  -1, -1, -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, 1,
        -1, 1,  -1, 1,  1,  -1, 1,  1,  1,  1,  1,  1,  -1, 1,  1,  -1, 1,  -1, -1, -1, -1, -1, -1, 1,
        1,  -1, -1, 1,  -1, -1, -1, -1, 1,  1,  -1, 1};
    glGenVertexArrays(1, &s.skyVao);
    glGenBuffers(1, &s.skyVbo);
    glBindVertexArray(s.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Three floats of 4 bytes make the stride of 12. The 108 floats are the 36 vertices that the
    // sky draw asks for.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindVertexArray(0);
}

void SetColor(GLint at, Color c) { glUniform4f(at, c.r, c.g, c.b, c.a); }

// The triangles of a joined batch's items carried to world space, in one mesh. A missing channel
// is what the upload assumes: white, up, the texture's corner.
void Join(Mesh& into, const std::vector<DrawItem>& items, const DrawBatch& batch) {
    std::vector<glm::vec3> vertices, normals;
    std::vector<Color32> colors;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> indices;
    for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
        const DrawItem& item = items[i];
        const Mesh& mesh = *item.mesh;
        // Each mesh's indices count from its own first vertex, so they are shifted by the vertices
        // already gathered: after a mesh of 4, index 2 of the next becomes 6.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // The 3×3 part leaves out the translation, which must not move a direction.
        const glm::mat3 turn(item.model);
        const auto& v = mesh.vertices();
        const auto& n = mesh.normals();
        const auto& c = mesh.colors32();
        const auto& t = mesh.uv();
        for (std::size_t k = 0; k < v.size(); ++k) {
            vertices.push_back(glm::vec3(item.model * glm::vec4(v[k], 1.0f)));
            // All four channels get one entry per vertex, even where the source mesh has a shorter
            // list or none, so they stay the same length across meshes that differ in what they
            // carry.
            normals.push_back(turn * (k < n.size() ? n[k] : glm::vec3(0, 1, 0)));
            colors.push_back(k < c.size() ? c[k] : Color32(255, 255, 255, 255));
            uv.push_back(k < t.size() ? t[k] : glm::vec2(0));
        }
        // Only the item's own submesh adds triangles, although all of the mesh's vertices were
        // copied.
        for (std::uint32_t index : mesh.GetIndices(item.subMesh)) indices.push_back(base + index);
    }
    into.Clear();
    into.SetVertices(std::move(vertices));
    into.SetNormals(std::move(normals));
    into.SetColors(std::move(colors));
    into.SetUVs(std::move(uv));
    into.SetTriangles(std::move(indices));
}

// The list with each deformed item's mesh replaced by its pose, built here (once a renderer):
// the draw list leaves skinning to the device that draws pixels.
std::vector<DrawItem> Deformed(const std::vector<DrawItem>& listed) {
    // Works on a copy because the caller's list is const and keeps its original meshes.
    std::vector<DrawItem> items = listed;
    std::unordered_set<const Mesh*> built;
    for (DrawItem& item : items) {
        if (!item.deformed) continue;
        // A renderer with several submeshes has several items that share one deformed mesh;
        // `insert` reports true only for the first, so the pose is built once per call.
        if (built.insert(item.deformed).second) item.renderer->Deform();
        item.mesh = item.deformed;
    }
    return items;
}

// Draws `count` instances of the bound mesh's range, each with its own model matrix read from
// the instance buffer; the mesh's vertex array is left as it was (no instance attributes).
void DrawInstanced(GlDevice::State& s, const gl::WorldProgram& p, const gl::GlMesh::Range& range,
                   const std::vector<glm::mat4>& models) {
    // The caller must have bound the mesh's vertex array and the program `p`: the attribute
    // settings below are stored in the bound array, and the uniforms go to the current program.
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(),
                 GL_STREAM_DRAW);
    // A mat4 attribute takes four consecutive locations, one per column. Column c starts c × 16
    // bytes into each 64-byte matrix.
    for (GLuint c = 0; c < 4; ++c) {
        const GLuint at = gl::kInstanceModelLocation + c;
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(c * sizeof(glm::vec4)));
        // A divisor of 1 advances the matrix once per instance instead of once per vertex.
        glVertexAttribDivisor(at, 1);
    }
    glUniform1i(p.instanced, 1);
    glDrawElementsInstanced(range.mode, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset),
                            static_cast<GLsizei>(models.size()));
    // The same program also draws single meshes, which take their matrix from the `model` uniform.
    glUniform1i(p.instanced, 0);
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribDivisor(gl::kInstanceModelLocation + c, 0);
        glDisableVertexAttribArray(gl::kInstanceModelLocation + c);
    }
}

// The screen's target at the window's size, multisampled as the quality settings ask and the
// driver allows; cameras draw into its samples and resolve them, the canvas draws on the result.
void EnsureScreen(GlDevice::State& s, int w, int h) {
    // Remade only when the size differs, so calling this before every use costs just a comparison.
    if (s.screen.width != w || s.screen.height != h) s.screen.Make(w, h, true, QualitySettings::antiAliasing);
}

} // namespace

// Each failure releases what was made up to that point and returns null with the reason in
// `error`. The steps depend on each other: the attributes must be set before the window is
// created, and the programs and textures need the context.
std::unique_ptr<GlDevice> GlDevice::Open(int width, int height, const std::string& title, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<GlDevice> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    auto state = std::make_unique<State>();
    state->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!state->window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(std::string("no window: ") + SDL_GetError());
    }
    state->context = SDL_GL_CreateContext(state->window);
    // epoxy reports the version as major × 10 + minor, so 33 stands for 3.3. A context can be
    // created and still be too old, hence the two separate messages.
    if (!state->context || epoxy_gl_version() < 33) {
        // SDL's message is copied before the cleanup calls, which could replace it.
        std::string why = state->context ? "OpenGL 3.3 is not available" : SDL_GetError();
        if (state->context) SDL_GL_DeleteContext(state->context);
        SDL_DestroyWindow(state->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no OpenGL 3.3 context: " + why);
    }
    std::string why;
    if (!state->programs.Build(&why)) {
        SDL_GL_DeleteContext(state->context);
        SDL_DestroyWindow(state->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(why);
    }
    state->screen.alive = state->alive;
    glGenTextures(1, &state->white);
    glBindTexture(GL_TEXTURE_2D, state->white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 present the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    MakeSkyCube(*state);
    glGenBuffers(1, &state->instanceVbo);
    // Registers the address of the `State` object itself, which stays the same when the unique_ptr
    // is moved into the device on the next line.
    SDL_AddEventWatch(WatchEvents, state.get());
    auto device = std::unique_ptr<GlDevice>(new GlDevice(std::move(state)));
    device->SetVSync(QualitySettings::vSyncCount > 0);
    int w = 0, h = 0;
    // The drawable size is in pixels and can be larger than the requested window size on a
    // high-DPI display.
    SDL_GL_GetDrawableSize(device->s_->window, &w, &h);
    Screen::SetSize(w, h);
    return device;
}

GlDevice::GlDevice(std::unique_ptr<State> state) : s_(std::move(state)) {}

GlDevice::~GlDevice() {
    // Removed first, with the same function and pointer as at registration, so that no event can
    // reach the state while it is being taken down.
    SDL_DelEventWatch(WatchEvents, s_.get());
    s_->programs.Destroy();
    glDeleteTextures(1, &s_->white);
    glDeleteVertexArrays(1, &s_->skyVao);
    glDeleteBuffers(1, &s_->skyVbo);
    glDeleteBuffers(1, &s_->instanceVbo);
    // Reset while the context still exists and `alive` is still true. The joined meshes go later,
    // with `State` itself after this body, when the flag already says that the context is gone.
    s_->screen = {};
    *s_->alive = false;  // buffers still held by meshes and textures are freed with the context
    SDL_GL_DeleteContext(s_->context);
    SDL_DestroyWindow(s_->window);
    // The video subsystem stays up until the process ends: closing it unloads the display
    // driver, whose process-lifetime allocations would then read as leaks, and the next window
    // would load it all again.
}

void GlDevice::UploadMesh(Mesh& mesh) { gl::Prepare(mesh, s_->alive); }

bool GlDevice::fullscreen() const { return s_->fullscreen; }

void GlDevice::SetFullscreen(bool on) {
    // The flag changes only when SDL reports success, so a failed switch leaves the state as it
    // was and the next toggle tries the same change again.
    if (SDL_SetWindowFullscreen(s_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) s_->fullscreen = on;
}

void GlDevice::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void GlDevice::SetTitle(const std::string& title) { SDL_SetWindowTitle(s_->window, title.c_str()); }

bool GlDevice::quitRequested() const { return s_->quit; }

void GlDevice::DrawCamera(Camera& camera, RenderTexture* target, const std::vector<DrawItem>& listed,
                          const std::vector<DrawBatch>& batches) {
    State& s = *s_;
    // The batches refer to items by index, and `Deformed` keeps the order and the count, so those
    // indices fit the copy too.
    const std::vector<DrawItem> items = Deformed(listed);
    int tw = Screen::width(), th = Screen::height();
    gl::GlTarget* drawn = nullptr;
    if (target) {
        drawn = &gl::Prepare(*target, s.alive);
        glBindFramebuffer(GL_FRAMEBUFFER, drawn->drawFbo());
        tw = target->width(), th = target->height();
    } else {
        EnsureScreen(s, tw, th);
        drawn = &s.screen;
        glBindFramebuffer(GL_FRAMEBUFFER, s.screen.drawFbo());
    }
    const Rect r = camera.pixelRect();
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
               static_cast<GLsizei>(r.height));
    // `glClear` ignores the viewport but obeys the scissor box. Without it, a camera that covers
    // part of the target would clear all of it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
              static_cast<GLsizei>(r.height));
    // A depth clear has no effect while depth writes are off.
    glDepthMask(GL_TRUE);
    GLbitfield clear = 0;
    if (camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor) {
        // The colour is cleared for a skybox camera as well, which gives it a background when no
        // cubemap is set.
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // Unlike the default GL_LESS, this lets through a fragment at exactly the cleared depth of 1.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // content winding is not guaranteed; both sides draw

    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 proj = camera.projectionMatrix();
    const Light* sun = Light::main();
    // A light shines along its forward axis, so the direction towards it is the negative. Without
    // a main light the direction is up and the light colour is black.
    const glm::vec3 toLight = sun ? -sun->transform().forward() : glm::vec3(0, 1, 0);
    const Color lightColor = sun ? sun->color * sun->intensity : Color::black();
    // 0 means no fog; the enum's values are moved up by one to make room for it.
    const int fogMode = !RenderSettings::fog ? 0 : 1 + static_cast<int>(RenderSettings::fogMode);
    const Color global = Shader::GetGlobalColor("globalColor");

    // Draws nothing unless the camera asks for a skybox and the skybox material holds a cubemap.
    // It binds its own program and turns depth writes off, so code that draws afterwards must set
    // both again.
    auto drawSky = [&] {
        if (camera.clearFlags != CameraClearFlags::Skybox || !RenderSettings::skybox) return;
        auto tex = std::dynamic_pointer_cast<Cubemap>(RenderSettings::skybox->GetTexture("_Tex"));
        if (!tex) return;
        const auto& p = s.programs.sky();
        glUseProgram(p.id);
        glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(p.proj, 1, GL_FALSE, glm::value_ptr(proj));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, gl::Prepare(*tex, s.alive));
        glUniform1i(p.sky, 0);
        glDepthMask(GL_FALSE);
        glBindVertexArray(s.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 36);
        ++stats_.drawCalls;
    };

    bool skyDrawn = false;
    std::size_t joinedUsed = 0;
    // Skybox serves as "nothing bound yet": such batches are skipped below, so the first real one
    // always differs and sets `p` before it is used.
    ShaderKind boundKind = ShaderKind::Skybox;
    const Material* bound = nullptr;
    const gl::WorldProgram* p = nullptr;
    for (const DrawBatch& batch : batches) {
        const DrawItem& item = items[batch.first];
        const Material& m = *item.material;
        if (m.kind() == ShaderKind::Skybox) continue;  // the sky comes from RenderSettings
        const bool blended = Shader::IsTransparent(m.kind());
        // The sky goes in just before the first blended batch. Blended surfaces write no depth, so
        // a sky drawn after them would paint over them.
        if (blended && !skyDrawn) {
            drawSky();
            skyDrawn = true;
            // The sky changed the program and the texture; forgetting both makes this batch set
            // everything up again.
            bound = nullptr;
            boundKind = ShaderKind::Skybox;
        }
        // Inside the loop this name hides the target pointer declared above; the `Resolve` after
        // the loop uses the outer one.
        const Mesh* drawn = item.mesh;
        int subMesh = item.subMesh;
        if (batch.joined) {
            // Each joined batch of this call gets a mesh of its own, and one is created only when
            // earlier calls have not left enough.
            if (joinedUsed == s.joined.size()) s.joined.push_back(std::make_unique<Mesh>("Joined batch"));
            Mesh& joined = *s.joined[joinedUsed++];
            Join(joined, items, batch);
            drawn = &joined;
            // `Join` puts all the triangles into a single submesh, so the item's own submesh
            // number no longer applies.
            subMesh = 0;
        }
        gl::GlMesh* mesh = gl::Prepare(*drawn, s.alive);
        // A mesh that gives nothing to draw is skipped, and so is a submesh number past the end. A
        // negative number turns into a huge unsigned one and fails the same test.
        if (!mesh || static_cast<std::size_t>(subMesh) >= mesh->ranges.size()) continue;
        // Everything that is the same for the whole camera is sent only when the program changes,
        // so batches sorted by shader kind cost fewer uniform calls.
        if (m.kind() != boundKind) {
            boundKind = m.kind();
            p = &s.programs.world(boundKind);
            glUseProgram(p->id);
            glUniformMatrix4fv(p->view, 1, GL_FALSE, glm::value_ptr(view));
            glUniformMatrix4fv(p->proj, 1, GL_FALSE, glm::value_ptr(proj));
            glUniform3f(p->ambSky, RenderSettings::ambientSkyColor.r, RenderSettings::ambientSkyColor.g,
                        RenderSettings::ambientSkyColor.b);
            glUniform3f(p->ambEq, RenderSettings::ambientEquatorColor.r, RenderSettings::ambientEquatorColor.g,
                        RenderSettings::ambientEquatorColor.b);
            glUniform3f(p->ambGround, RenderSettings::ambientGroundColor.r, RenderSettings::ambientGroundColor.g,
                        RenderSettings::ambientGroundColor.b);
            glUniform3f(p->lightDir, toLight.x, toLight.y, toLight.z);
            glUniform3f(p->lightColor, lightColor.r, lightColor.g, lightColor.b);
            glUniform1i(p->fogMode, fogMode);
            SetColor(p->fogColor, RenderSettings::fogColor);
            glUniform3f(p->fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                        RenderSettings::fogDensity);
            SetColor(p->globalColor, global);
            glUniform1i(p->tex, 0);
            if (blended) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // Blended surfaces are still tested against depth but do not hide one another.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            // The material's uniforms belong to the program, so the same material must be sent
            // again after a switch.
            bound = nullptr;
        }
        // Materials are compared by address; neighbouring batches with the same material skip this
        // block and are not counted as a change.
        if (&m != bound) {
            bound = &m;
            ++stats_.materialChanges;
            SetColor(p->color, m.color());
            const glm::vec2 sc = m.mainTextureScale(), of = m.mainTextureOffset();
            glUniform4f(p->st, sc.x, sc.y, of.x, of.y);
            glActiveTexture(GL_TEXTURE0);
            auto tex = m.mainTexture();
            // A cube map cannot be bound to the 2-D target, so a material with one draws with the
            // white texture, as does a material without any.
            glBindTexture(GL_TEXTURE_2D, tex && !dynamic_cast<Cubemap*>(tex.get()) ? gl::Prepare(*tex, s.alive) : s.white);
        }
        const auto& range = mesh->ranges[static_cast<std::size_t>(subMesh)];
        glBindVertexArray(mesh->vao);
        // A joined batch has its vertices in world space already and takes the identity matrix.
        // Several items that are not joined become instances of the first item's mesh, submesh and
        // material, so the batch must share all three.
        if (batch.joined || batch.count == 1) {
            const glm::mat4 model = batch.joined ? glm::mat4(1.0f) : item.model;
            glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
            glDrawElements(range.mode, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
        } else {
            s.instanceModels.clear();
            for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
                s.instanceModels.push_back(items[i].model);
            DrawInstanced(s, *p, range, s.instanceModels);
        }
        // One call for the whole batch: 50 instances add 1 here, while the triangle count is taken
        // over the batch.
        ++stats_.drawCalls;
        stats_.triangles += DrawBatch::Triangles(items, batch);
    }
    // With no blended batch the sky has not been drawn yet; it comes last, over the opaque scene.
    if (!skyDrawn) drawSky();
    if (drawn) drawn->Resolve();
    glBindVertexArray(0);
    // The next camera may draw its sky before any material sets the blend state, so blending has
    // to be off on leaving.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlDevice::DrawScreenBatch(const Mesh& mesh, const Texture* texture, const RectInt* clip) {
    State& s = *s_;
    const int w = Screen::width(), h = Screen::height();
    EnsureScreen(s, w, h);
    gl::GlMesh* g = gl::Prepare(mesh, s.alive);
    if (!g) return;
    // Overlays go to `fbo`, the resolved image, and not to the samples that cameras draw into.
    glBindFramebuffer(GL_FRAMEBUFFER, s.screen.fbo);
    glViewport(0, 0, w, h);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        // The clip rectangle counts in pixels from the bottom-left corner, as the projection below
        // does.
        glScissor(clip->x, clip->y, clip->width, clip->height);
    }
    // Overlays are layered by the order of the calls: a later batch covers an earlier one.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The particles program is the overlay program too: vertex colour × texture, no light, no fog.
    const auto& p = s.programs.world(ShaderKind::Particles);
    glUseProgram(p.id);
    const glm::mat4 identity(1.0f);
    // Maps pixels to clip space with (0, 0) at the bottom left. At w = 800, x = 0 gives -1, x =
    // 400 gives 0 and x = 800 gives 1.
    const glm::mat4 proj = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, glm::value_ptr(proj));
    // The program is shared with the particle materials, so their last tint, texture scale and
    // offset must be replaced by neutral values. `DrawCamera` sets its own again, because each
    // call starts with nothing bound.
    SetColor(p.color, Color::white());
    SetColor(p.globalColor, Color::white());
    glUniform4f(p.st, 1, 1, 0, 0);
    glUniform1i(p.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture && !dynamic_cast<const Cubemap*>(texture) ? gl::Prepare(*texture, s.alive) : s.white);
    glBindVertexArray(g->vao);
    for (const auto& range : g->ranges) {
        glDrawElements(range.mode, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset));
        ++stats_.drawCalls;
        // Three indices make one triangle, so 6 add 2; ranges of other kinds count only as draw
        // calls.
        if (range.mode == GL_TRIANGLES) stats_.triangles += range.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Left on, the clip would also cut later batches that have none, and the copy to the window in
    // `Present`.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

bool GlDevice::ReadPixels(const RenderTexture* source, const RectInt& rect, std::vector<std::uint8_t>& rgba) {
    const int w = source ? source->width() : Screen::width();
    const int h = source ? source->height() : Screen::height();
    // The rectangle must lie wholly inside the source. Otherwise `rgba` is left untouched and the
    // caller decides what to use instead, as `Texture2D::ReadPixels` does with zeros.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.x + rect.width > w ||
        rect.y + rect.height > h)
        return false;
    GLuint fbo = 0;
    if (source) {
        // Reads from `fbo` because `glReadPixels` is an error on a multisampled framebuffer.
        fbo = gl::Prepare(*source, s_->alive).fbo;
    } else {
        EnsureScreen(*s_, w, h);
        fbo = s_->screen.fbo;
    }
    rgba.resize(static_cast<std::size_t>(rect.width) * rect.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    while (glGetError() != GL_NO_ERROR) {
    }  // only the read's own error counts below
    // Rows arrive bottom first, the order in which `Texture2D` keeps them.
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

void GlDevice::Present() {
    State& s = *s_;
    // There is no screen target until something has drawn to it or read from it; the swap then
    // happens without a copy.
    if (s.screen.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.screen.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(s.window, &w, &h);
        // Framebuffer 0 is the window. The two sizes differ when the window was resized after the
        // frame was drawn, and the linear filter then scales the picture to fit.
        glBlitFramebuffer(0, 0, s.screen.width, s.screen.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    SDL_GL_SwapWindow(s.window);
    // The size is read back every frame, so resizes need no event.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    // The new size holds from the next frame on, when `EnsureScreen` remakes the target to match.
    Screen::SetSize(w, h);
}

void GlDevice::PollWindow() {
    State& s = *s_;
    // Gathers the system's events into the queue, which also runs `WatchEvents` on them before the
    // toggle flag is read below.
    SDL_PumpEvents();
    // Only the quit, application and window events: input events stay queued for the input layer.
    SDL_Event e;
    // Keyboard, mouse and other input types have numbers above this range. Events within it are
    // removed from the queue, including those that nothing below handles.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_SYSWMEVENT) > 0) {
        if (e.type == SDL_QUIT) s.quit = true;
        // A window event counts only for this device's own window and while an engine exists to be
        // told.
        if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(s.window) || !Engine::Exists()) continue;
        Engine& engine = Engine::Current();
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SendApplicationFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: engine.SendApplicationFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag pairs the calls: a repeated minimise sends no second pause, and maximising
            // a window that was not minimised sends no resume.
            if (!s.minimized) engine.SendApplicationPause(true);
            s.minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (s.minimized) engine.SendApplicationPause(false);
            s.minimized = false;
            break;
        default: break;
        }
    }
    if (s.toggleFullscreen) {
        // Cleared before the switch, so one key press causes one attempt even if SDL refuses it.
        s.toggleFullscreen = false;
        SetFullscreen(!s.fullscreen);
    }
    // `quit` is never cleared, so an engine that appears after the request is still told to stop
    // at the next poll.
    if (s.quit && Engine::Exists()) Engine::Current().Quit();  // closing the window ends the game
}

} // namespace engine
