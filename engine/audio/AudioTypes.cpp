// What content files may name of the audio layer: sound files and the two components.

#include <stdexcept>

#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    for (const char* extension : {".wav", ".ogg"})
        Resources::RegisterLoader<AudioClip>(extension, [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
            try {
                return LoadAudioClip(file);
            } catch (const std::runtime_error& e) {
                throw LoadError(file.string() + ": " + e.what());
            }
        });
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
    TypeRegistry::RegisterComponent<AudioListener>("AudioListener");
}

} // namespace engine
