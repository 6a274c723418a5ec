#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/math/Color.h"

namespace engine {

/// The few programs the devices know. A material names its shader; the name picks the kind:
/// - "Custom/VertexColor": baked vertex colours × main texture × colour, fog; no runtime light
///   (the street's baked meshes);
/// - "Custom/VertexLit" (and any unknown name): per-vertex ambient + the directional light ×
///   vertex colour × texture × colour, fog;
/// - names starting "Unlit/": texture × colour × vertex colour, fog;
/// - names starting "Transparent/": as unlit, alpha-blended, drawn after opaque;
/// - names starting "Particles/": as transparent, no fog; particles, trails and lines;
/// - "Custom/Skybox": the cube map "_Tex" behind everything.
enum class ShaderKind { VertexColor, VertexLit, Unlit, Transparent, Particles, Skybox };

/// Shader names and the properties every shader sees ("globalColor" and the like).
class Shader {
public:
    [[nodiscard]] static ShaderKind KindOf(std::string_view shaderName);
    /// Opaque kinds draw first, then the sky, then the blended kinds.
    [[nodiscard]] static bool IsTransparent(ShaderKind kind) {
        return kind == ShaderKind::Transparent || kind == ShaderKind::Particles;
    }

    /// Global properties; a colour not set reads as white, a float as 0.
    static void SetGlobalColor(const std::string& name, Color value);
    [[nodiscard]] static Color GetGlobalColor(const std::string& name);
    static void SetGlobalFloat(const std::string& name, float value);
    [[nodiscard]] static float GetGlobalFloat(const std::string& name);
    /// Forgets every global (tests).
    static void ResetGlobals();
};

} // namespace engine
