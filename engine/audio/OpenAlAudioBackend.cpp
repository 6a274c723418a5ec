/*
 * Plays voices through the default OpenAL device, with one AL source per voice and one AL buffer
 * shared by the voices of a clip. Start takes a source from the free list or creates one, attaches
 * the buffer and applies the given state; Update applies later states, and Stop puts the source
 * back on the list. Callers hold voice ids rather than AL names, and an id that is not live is
 * ignored. Buffers outlive their voices until EndFrame finds the clip freed.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
// OpenAL tries the system's sound servers in turn; where there is no sound card the ALSA library
// and OpenAL itself print a screenful of their own errors. The device is opened with the
// process's error output parked on /dev/null; the caller tells whether it worked.
ALCdevice* OpenDefaultDeviceQuietly() {
    // Flushed before the switch so that text already buffered still reaches the real error output.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If a step fails the device is opened all the same, only with its messages visible.
    const bool parked = saved >= 0 && null >= 0 && dup2(null, STDERR_FILENO) >= 0;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (parked) {
        // Flushed again so that text buffered during the open goes to /dev/null and not to the
        // restored output.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
    }
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    return device;
}
}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open() {
    ALCdevice* device = OpenDefaultDeviceQuietly();
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // The engine works out the distance fall-off itself, so OpenAL must not attenuate a second
    // time.
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context));
}

OpenAlAudioBackend::OpenAlAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context) : device_(device), context_(context) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    for (auto& [voice, playing] : voices_) {
        alSourceStop(playing.source);
        alDeleteSources(1, &playing.source);
    }
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source; the context and device go last.
    if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The key is a bare address, so the weak reference must confirm that it is still the same
        // clip.
        if (it->second.clip.lock() == clip) return it->second.id;
        alDeleteBuffers(1, &it->second.id); // a new clip at the address of a freed one
        buffers_.erase(it);
    }
    ALuint id = 0;
    // Clears any earlier error, so the checks below report only the calls made here.
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(id, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(std::int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

void OpenAlAudioBackend::Apply(unsigned source, const VoiceState& s) {
    alSourcef(source, AL_GAIN, std::max(0.0f, s.gain));
    // The engine's axes have z forward; OpenAL's listener looks down -z.
    alSource3f(source, AL_POSITION, s.direction.x, s.direction.y, -s.direction.z);
    // OpenAL accepts only a positive pitch, so a pitch of 0 is played as a pause and the old pitch
    // stays set.
    const bool hold = s.paused || s.pitch <= 0.0f;
    if (!hold) alSourcef(source, AL_PITCH, s.pitch);
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (hold && state == AL_PLAYING) alSourcePause(source);
    // Only a paused source is set going again; one that has run to its end stays stopped.
    if (!hold && state == AL_PAUSED) alSourcePlay(source);
}

AudioBackend::Voice OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, double offset, bool loop,
                                              const VoiceState& state) {
    if (!clip || clip->samples() == 0) return 0;
    ALuint source = 0;
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
    } else {
        // The limit counts sources ever created, sounding or free; at the limit the sound gets
        // voice 0 and is not heard.
        if (sourceCount_ >= kMaxVoices) return 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        ++sourceCount_;
    }
    const ALuint buffer = BufferFor(clip);
    if (!buffer) {
        // Goes back to the free list, as it already counts towards the limit.
        freeSources_.push_back(source);
        return 0;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    // Played before the state is applied, because Apply pauses only a source that is playing; a
    // voice that starts held is thus paused at once.
    alSourcePlay(source);
    Apply(source, state);
    if (++last_ == 0) ++last_;
    voices_[last_] = Playing{source, clip};
    return last_;
}

void OpenAlAudioBackend::Update(Voice voice, const VoiceState& state) {
    if (auto it = voices_.find(voice); it != voices_.end()) Apply(it->second.source, state);
}

void OpenAlAudioBackend::SetLoop(Voice voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end())
        alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    // Detaches the buffer, which could not be deleted while an idle source still held it.
    alSourcei(it->second.source, AL_BUFFER, 0);
    freeSources_.push_back(it->second.source);
    voices_.erase(it);
}

// Runs after each audio step and frees the buffers of clips that no longer exist; the cache itself
// does not keep a clip alive.
void OpenAlAudioBackend::EndFrame() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
