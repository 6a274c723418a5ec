/*
 * Stores a shader name with its properties in one map per value type. Getters never insert: an
 * unset name gives a default, so reading leaves HasProperty unchanged. The shader kind is derived
 * from the name once, in SetShader, and renderQueue relies on it.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string shaderName) { SetShader(std::move(shaderName)); }

// The name and the kind must change together, which is why the constructor goes through here too.
// Properties already set are kept.
void Material::SetShader(std::string shaderName) {
    shaderName_ = std::move(shaderName);
    kind_ = Shader::KindOf(shaderName_);
}

// Scale and offset entries do not count, so a name with only those set is reported as absent.
bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::white() : it->second;
}

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

glm::vec4 Material::GetVector(const std::string& p) const {
    auto it = vectors_.find(p);
    return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

// Clearing erases the entry instead of storing null, so HasProperty stops reporting the texture.
// Its scale and offset stay for the next one.
void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) {
    if (t)
        textures_[p] = std::move(t);
    else
        textures_.erase(p);
}

glm::vec2 Material::GetTextureScale(const std::string& p) const {
    auto it = textureST_.find(p);
    return it == textureST_.end() ? glm::vec2(1.0f) : glm::vec2(it->second.x, it->second.y);
}

void Material::SetTextureScale(const std::string& p, glm::vec2 s) {
    // Scale and offset share one vector, so a new entry starts at scale 1 and offset 0. Setting
    // scale (2, 3) first gives (2, 3, 0, 0); a later offset of (0.5, 0) makes it (2, 3, 0.5, 0).
    auto [it, added] = textureST_.try_emplace(p, 1.0f, 1.0f, 0.0f, 0.0f);
    (void)added;
    it->second.x = s.x;
    it->second.y = s.y;
}

glm::vec2 Material::GetTextureOffset(const std::string& p) const {
    auto it = textureST_.find(p);
    return it == textureST_.end() ? glm::vec2(0.0f) : glm::vec2(it->second.z, it->second.w);
}

void Material::SetTextureOffset(const std::string& p, glm::vec2 o) {
    auto [it, added] = textureST_.try_emplace(p, 1.0f, 1.0f, 0.0f, 0.0f);
    (void)added;
    it->second.z = o.x;
    it->second.w = o.y;
}

int Material::renderQueue() const {
    if (kind_ == ShaderKind::Skybox) return 2500;
    return Shader::IsTransparent(kind_) ? 3000 : 2000;
}

} // namespace engine
