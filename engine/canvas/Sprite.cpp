/*
 * Builds sprites from a texture and a pixel rectangle, and turns that rectangle into texture
 * coordinates. Both loaders end in Create, so its checks and corrections hold for pictures, JSON
 * descriptions and direct calls alike. The coordinate methods rely on Create having stored a
 * texture, because they read its size without a null check.
 */
#include "engine/canvas/Sprite.h"

#include <stdexcept>

#include <glm/common.hpp>

#include <nlohmann/json.hpp>

#include "engine/render/RenderAssetFiles.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit, glm::vec4 border) {
    if (!texture) throw std::invalid_argument("Sprite needs a texture");
    // The far edges may touch the texture's border: in a 64 pixel wide texture, x 32 with width 32
    // ends at 64 and passes, while x 40 ends at 72 and throws.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.xMax() > static_cast<float>(texture->width()) || rect.yMax() > static_cast<float>(texture->height()))
        throw std::invalid_argument("Sprite rect lies outside its texture");
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // A zero or negative density falls back to 100, and negative borders below are raised to 0 one
    // side at a time.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    sprite->border_ = glm::max(border, glm::vec4(0.0f));
    return sprite;
}

glm::vec4 Sprite::outerUV() const {
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

glm::vec4 Sprite::innerUV() const {
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // Left and bottom borders move inwards by adding, right and top by subtracting.
    return {(rect_.xMin() + border_.x) / w, (rect_.yMin() + border_.y) / h, (rect_.xMax() - border_.z) / w,
            (rect_.yMax() - border_.w) / h};
}

std::shared_ptr<Asset> Sprite::ReadPicture(const std::filesystem::path& file) {
    auto texture = RenderAssetFiles::ReadTexture(file);
    if (!texture) return nullptr;
    // Measured before the texture pointer is moved into Create.
    const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), whole);
}

std::shared_ptr<Asset> Sprite::ReadJson(const std::filesystem::path& file) {
    // Stands outside the try block, so an error thrown while reading the JSON passes on unchanged.
    const nlohmann::json j = Resources::ReadJson(file);
    if (j.is_null()) return nullptr;
    try {
        auto texture = Resources::Load<Texture2D>(j.at("texture").get<std::string>());
        // A sprite file that exists but names no loadable texture is an error, unlike null JSON
        // above, which just gives null.
        if (!texture) throw LoadError("no texture '" + j.at("texture").get<std::string>() + "'");
        Rect rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        if (j.contains("rect")) {
            const auto r = j["rect"].get<std::vector<float>>();
            if (r.size() != 4) throw LoadError("\"rect\" needs four numbers");
            rect = {r[0], r[1], r[2], r[3]};
        }
        glm::vec4 border(0.0f);
        if (j.contains("border")) {
            const auto b = j["border"].get<std::vector<float>>();
            if (b.size() != 4) throw LoadError("\"border\" needs four numbers");
            border = {b[0], b[1], b[2], b[3]};
        }
        glm::vec2 pivot(0.5f);
        if (j.contains("pivot")) {
            const auto p = j["pivot"].get<std::vector<float>>();
            if (p.size() != 2) throw LoadError("\"pivot\" needs two numbers");
            pivot = {p[0], p[1]};
        }
        // The std::invalid_argument that Create throws for a bad rectangle is caught below and
        // leaves as a LoadError naming the file.
        return Create(std::move(texture), rect, pivot, j.value("pixelsPerUnit", 100.0f), border);
    } catch (const LoadError& e) {
        // Comes before the general handler so that these messages gain the file name but not the
        // "not a sprite" wording.
        throw LoadError(file.string() + ": " + e.what());
    } catch (const std::exception& e) {
        throw LoadError(file.string() + ": not a sprite: " + e.what());
    }
}

} // namespace engine
