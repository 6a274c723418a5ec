#include "engine/audio/AudioSystem.h"

#include <stdexcept>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
AudioSystem* current = nullptr;

std::unique_ptr<AudioBackend> MakeBackend(std::string_view name) {
    if (name == "null") return std::make_unique<NullAudioBackend>();
    if (name == "openal") {
        if (auto device = OpenAlAudioBackend::Open()) return device;
        return std::make_unique<NullAudioBackend>();
    }
    throw std::invalid_argument("unknown audio backend \"" + std::string(name) + "\" (null or openal)");
}
} // namespace

AudioSystem::AudioSystem(std::string_view backend) : AudioSystem(MakeBackend(backend)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("an audio system needs a backend");
    if (current) throw std::logic_error("an engine::AudioSystem already exists; only one may live at a time");
    current = this;
    AudioListener::ResetGlobals();
    // Sources that played before this system existed have no voice here.
    for (AudioSource* s : AudioSource::Registry()) s->DropVoices();
    Attach();
}

void AudioSystem::Attach() {
    if (!Engine::Exists()) return;
    engine_ = &Engine::Current();
    lastTime_ = Time::unscaledTimeAsDouble();
    hook_ = engine_->AddHook(FramePhase::Render, [this] {
        // The exact frame time, summed in doubles, so clip ends fall in the same frame every run.
        const double now = Time::unscaledTimeAsDouble();
        Step(now - lastTime_);
        lastTime_ = now;
    });
}

AudioSystem::~AudioSystem() {
    if (engine_ && Engine::Exists() && &Engine::Current() == engine_) engine_->RemoveHook(hook_);
    for (AudioSource* s : AudioSource::Registry()) s->DropVoices();
    current = nullptr;
}

AudioSystem* AudioSystem::Current() { return current; }

void AudioSystem::Step(double unscaledSeconds) {
    if (unscaledSeconds < 0.0) unscaledSeconds = 0.0;
    // A copy: nothing adds or removes sources during the step, but stay safe if a backend did.
    const std::vector<AudioSource*> sources = AudioSource::Registry();
    for (AudioSource* s : sources) s->Step(*backend_, unscaledSeconds);
    backend_->EndFrame();
}

} // namespace engine
