#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/math/Color.h"
#include "engine/resources/Asset.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

/// A shader by name and its properties. Shared by renderers through `std::shared_ptr`; copy
/// one (the copy constructor) to change it for one renderer only.
/// Conventions: "_Color" is the main colour (white when unset), "_MainTex" the main texture,
/// a texture's scale and offset are kept per texture name (scale 1, offset 0 when unset).
class Material final : public Asset {
public:
    explicit Material(std::string shaderName = "Custom/VertexLit");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    [[nodiscard]] const std::string& shaderName() const { return shaderName_; }
    void SetShader(std::string shaderName);
    [[nodiscard]] ShaderKind kind() const { return kind_; }

    [[nodiscard]] Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    [[nodiscard]] glm::vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(glm::vec2 s) { SetTextureScale("_MainTex", s); }
    [[nodiscard]] glm::vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(glm::vec2 o) { SetTextureOffset("_MainTex", o); }

    [[nodiscard]] bool HasProperty(const std::string& property) const;
    [[nodiscard]] Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    [[nodiscard]] float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float f) { floats_[property] = f; }
    [[nodiscard]] glm::vec4 GetVector(const std::string& property) const;
    void SetVector(const std::string& property, glm::vec4 v) { vectors_[property] = v; }
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    /// Null clears the texture.
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
    [[nodiscard]] glm::vec2 GetTextureScale(const std::string& property) const;
    void SetTextureScale(const std::string& property, glm::vec2 s);
    [[nodiscard]] glm::vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureOffset(const std::string& property, glm::vec2 o);

    /// Draw order: lower first. Opaque 2000, the sky 2500 (drawn after opaque to save fill),
    /// blended 3000.
    [[nodiscard]] int renderQueue() const;

private:
    std::string shaderName_;
    ShaderKind kind_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, glm::vec4> textureST_;  // scale xy, offset zw
};

} // namespace engine
