#pragma once

// A fresh engine with a null audio system, and clips of a chosen length.

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TestSupport.h"

namespace engine::testing {

/// A silent mono clip of `frames` sample frames at `frequency`.
inline std::shared_ptr<AudioClip> SilentClip(std::int64_t frames, int frequency = 44100) {
    return std::make_shared<AudioClip>("silence", 1, frequency, std::vector<std::int16_t>(static_cast<std::size_t>(frames)));
}

class AudioTest : public EngineTest {
protected:
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, glm::vec3 at = glm::vec3(0.0f)) {
        GameObject* go = GameObject::Create("Speaker");
        go->transform().SetPosition(at);
        auto* source = go->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(std::move(clip));
        return source;
    }
    std::unique_ptr<AudioSystem> audio = std::make_unique<AudioSystem>("null");
};

} // namespace engine::testing
