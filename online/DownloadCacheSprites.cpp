// The picture side of the download cache: sprites from downloads and from resources.

#include "online/DownloadCache.h"

#include "core/Global.h"
#include "engine/canvas/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/routines/Wait.h"

std::shared_ptr<engine::Sprite> DownloadCache::CreateSprite(std::shared_ptr<engine::Texture2D> texture)
{
    if (!texture) {
        return nullptr;
    }
    // The size is read in a statement of its own because the next one moves `texture` away.
    const engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return engine::Sprite::Create(std::move(texture), whole, {0.0f, 0.0f});
}

std::shared_ptr<engine::Sprite> DownloadCache::LoadSprite(const Bytes& bytes)
{
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(bytes)) {
        return nullptr;
    }
    return CreateSprite(std::move(texture));
}

void DownloadCache::LoadFromResources(const std::string& uri, SpriteCallback onCompletion)
{
    // Drops the four characters of "res:", so "res:icons/star" loads "icons/star"; a URI without
    // the prefix is used whole.
    const std::string path = IsResourceUri(uri) ? uri.substr(4) : uri;
    auto request = engine::Resources::LoadAsync<engine::Sprite>(path);
    // The callback holds `request` itself, so the loaded asset can still be read when it runs.
    Global::After(engine::WaitFor(request), [request, onCompletion = std::move(onCompletion)] {
        if (onCompletion) {
            onCompletion(request->asset());
        }
    });
}

void DownloadCache::FetchSprite(const std::string& uri, SpriteCallback onCompletion)
{
    if (IsResourceUri(uri)) {
        return LoadFromResources(uri, std::move(onCompletion));
    }
    FetchSprite(GetHashFromUri(uri), uri, std::move(onCompletion));
}

void DownloadCache::FetchSprite(const std::string& filename, const std::string& uri, SpriteCallback onCompletion)
{
    // Looked up by URI alone, so a different `filename` does not cause another fetch while the
    // texture lives. A hit answers inside this call, with a new sprite over the shared texture.
    if (auto it = textureCache_.find(uri); it != textureCache_.end()) {
        if (auto texture = it->second.lock()) {
            if (onCompletion) {
                onCompletion(CreateSprite(std::move(texture)));
            }
            return;
        }
        // The texture has died, so its empty slot goes before the picture is fetched again.
        textureCache_.erase(it);
    }
    FetchBytes(filename, uri, [this, uri, onCompletion = std::move(onCompletion)](std::optional<Bytes> bytes) {
        std::shared_ptr<engine::Sprite> sprite = bytes ? LoadSprite(*bytes) : nullptr;
        if (sprite) {
            // Only decoded pictures are remembered; after a failure the next call fetches again.
            // Storing comes before the callback, so a request for the same URI made inside it
            // finds the texture.
            textureCache_[uri] = sprite->texture();
        }
        if (onCompletion) {
            onCompletion(std::move(sprite));
        }
    });
}
