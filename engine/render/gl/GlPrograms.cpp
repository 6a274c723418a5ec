/*
 * Builds the GLSL programs that draw world geometry and the sky, and keeps their ids and uniform
 * locations for the drawing code. One vertex and fragment pair serves every world material kind:
 * Build turns lighting and fog on or off by putting defines ahead of the shared source, then
 * passes it through Link, which compiles both stages. The sky has its own small pair. Build and
 * Destroy call OpenGL directly, so the context that owns the programs must be current for both.
 */
#include "engine/render/gl/GlPrograms.h"

#include <vector>

namespace engine::gl {
namespace {

// The mat4 attribute takes four locations, 4 to 7, so a further attribute must start at 8. vDist
// is the straight distance from the eye, not the depth, so turning the camera does not shift the
// fog. Under LIT the ambient colour follows the normal's height: n.y = 0.5 gives an even mix of
// uAmbEq and uAmbSky.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec2 aUV;
layout(location = 4) in mat4 aInstanceModel;  // per instance, when drawn instanced
uniform bool uInstanced;
uniform mat4 uModel, uView, uProj;
uniform vec4 uST;
uniform vec3 uAmbSky, uAmbEq, uAmbGround, uLightDir, uLightColor;
out vec4 vColor;
out vec2 vUV;
out float vDist;
void main() {
    mat4 model = uInstanced ? aInstanceModel : uModel;
    vec4 viewPos = uView * (model * vec4(aPos, 1.0));
    gl_Position = uProj * viewPos;
    vDist = length(viewPos.xyz);
    vec4 c = aColor;
#ifdef LIT
    vec3 n = normalize(mat3(model) * aNormal);
    vec3 amb = n.y > 0.0 ? mix(uAmbEq, uAmbSky, n.y) : mix(uAmbEq, uAmbGround, -n.y);
    c.rgb *= amb + uLightColor * max(0.0, dot(n, uLightDir));
#endif
    vColor = c;
    vUV = aUV * uST.xy + uST.zw;
}
)";

// f is the share of the surface colour that is kept: 1 is clear, 0 is full fog. In mode 1, with
// start 10 and end 50, a distance of 30 gives 20 / 40 = 0.5, and 80 clamps to 0. The 1e-4 floor
// avoids a division by zero when start equals end. Alpha is not fogged.
const char* kWorldFragment = R"(
in vec4 vColor;
in vec2 vUV;
in float vDist;
uniform sampler2D uTex;
uniform vec4 uColor, uGlobalColor, uFogColor;
uniform int uFogMode;
uniform vec3 uFogParams;  // start, end, density
out vec4 outColor;
void main() {
    vec4 c = vColor * texture(uTex, vUV) * uColor * uGlobalColor;
#ifdef FOG
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.y - vDist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = clamp(exp(-uFogParams.z * vDist), 0.0, 1.0);
    else if (uFogMode == 3) f = clamp(exp(-(uFogParams.z * vDist) * (uFogParams.z * vDist)), 0.0, 1.0);
    c.rgb = mix(uFogColor.rgb, c.rgb, f);
#endif
    outColor = c;
}
)";

// mat3 drops the view's translation, so the sky turns with the camera but never comes nearer.
// Writing w as z makes the depth 1 after the divide, which a GL_LESS test against a buffer cleared
// to 1 would reject.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uView, uProj;
out vec3 vDir;
void main() {
    vDir = aPos;
    vec4 p = uProj * vec4(mat3(uView) * aPos, 1.0);
    gl_Position = p.xyww;  // on the far plane
}
)";

const char* kSkyFragment = R"(
in vec3 vDir;
uniform samplerCube uSky;
out vec4 outColor;
void main() { outColor = vec4(texture(uSky, vDir).rgb, 1.0); }
)";

// Returns 0 on failure, a name OpenGL never gives to a shader.
GLuint Compile(GLenum type, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so the log reads as an empty string when the driver reports
        // none.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string("shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& defines, const char* vs, const char* fs, std::string* error) {
    // #version has to come before the defines and the shader body.
    const std::string head = "#version 330 core\n" + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, head + vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here; OpenGL frees it when the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "shader program did not link";
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace

// Stops at the first failure and leaves the programs already built in place; Destroy releases
// them.
bool Programs::Build(std::string* error) {
    for (int k = 0; k < 6; ++k) {
        const auto kind = static_cast<ShaderKind>(k);
        // The sky's slot in world_ gets no program, as sky_ is linked separately below.
        if (kind == ShaderKind::Skybox) continue;
        std::string defines;
        if (kind == ShaderKind::VertexLit) defines += "#define LIT\n";
        if (kind != ShaderKind::Particles) defines += "#define FOG\n";
        WorldProgram& w = world_[static_cast<std::size_t>(k)];
        w.id = Link(defines, kWorldVertex, kWorldFragment, error);
        if (!w.id) return false;
        // A uniform that the defines leave unused gives -1, which glUniform calls silently ignore.
        auto at = [&](const char* n) { return glGetUniformLocation(w.id, n); };
        w.model = at("uModel"), w.instanced = at("uInstanced"), w.view = at("uView"), w.proj = at("uProj"), w.st = at("uST");
        w.tex = at("uTex"), w.color = at("uColor"), w.globalColor = at("uGlobalColor");
        w.ambSky = at("uAmbSky"), w.ambEq = at("uAmbEq"), w.ambGround = at("uAmbGround");
        w.lightDir = at("uLightDir"), w.lightColor = at("uLightColor");
        w.fogMode = at("uFogMode"), w.fogColor = at("uFogColor"), w.fogParams = at("uFogParams");
    }
    sky_.id = Link("", kSkyVertex, kSkyFragment, error);
    if (!sky_.id) return false;
    sky_.view = glGetUniformLocation(sky_.id, "uView");
    sky_.proj = glGetUniformLocation(sky_.id, "uProj");
    sky_.sky = glGetUniformLocation(sky_.id, "uSky");
    return true;
}

// Zeroing each id lets this run again, or after a partial Build.
void Programs::Destroy() {
    for (auto& w : world_)
        if (w.id) glDeleteProgram(w.id), w.id = 0;
    if (sky_.id) glDeleteProgram(sky_.id), sky_.id = 0;
}

} // namespace engine::gl
