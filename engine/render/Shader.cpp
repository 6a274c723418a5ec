/*
 * Maps shader names to the kinds of program that draw them, and stores colours and floats shared
 * by all shaders. The globals live in two process-wide maps, set and read by name without locking.
 */
#include "engine/render/Shader.h"

#include <map>

namespace engine {
namespace {
// Built on first call, so globals can be set even while other statics are being initialised.
std::map<std::string, Color, std::less<>>& Colors() {
    static std::map<std::string, Color, std::less<>> m;
    return m;
}
std::map<std::string, float, std::less<>>& Floats() {
    static std::map<std::string, float, std::less<>> m;
    return m;
}
} // namespace

// Matching is case-sensitive: "Unlit/Color" is Unlit, but "unlit/Color" falls through to
// VertexLit.
ShaderKind Shader::KindOf(std::string_view n) {
    if (n == "Custom/VertexColor") return ShaderKind::VertexColor;
    if (n == "Custom/Skybox") return ShaderKind::Skybox;
    if (n.starts_with("Unlit/")) return ShaderKind::Unlit;
    if (n.starts_with("Transparent/")) return ShaderKind::Transparent;
    if (n.starts_with("Particles/")) return ShaderKind::Particles;
    return ShaderKind::VertexLit;
}

void Shader::SetGlobalColor(const std::string& name, Color value) { Colors()[name] = value; }

Color Shader::GetGlobalColor(const std::string& name) {
    // Looked up with find, since indexing would insert an entry for a name that was merely read.
    auto it = Colors().find(name);
    return it == Colors().end() ? Color::white() : it->second;
}

void Shader::SetGlobalFloat(const std::string& name, float value) { Floats()[name] = value; }

float Shader::GetGlobalFloat(const std::string& name) {
    auto it = Floats().find(name);
    return it == Floats().end() ? 0.0f : it->second;
}

void Shader::ResetGlobals() {
    Colors().clear();
    Floats().clear();
}

} // namespace engine
