/*
 * Loads one sound's settings and picks its next clip, remembering the last pick so that a sound
 * with several clips does not repeat itself.
 */
#include "presentation/SoundEffect.h"

#include "engine/math/Random.h"
#include "engine/resources/Fields.h"

void SoundEffect::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "name", name);
    engine::Field(v, "type", type);
    engine::Field(v, "clips", clips);
    engine::Field(v, "volume", volume);
    engine::Field(v, "pitch", pitch);
    engine::Field(v, "timeScalePitch", timeScalePitch);
    engine::Field(v, "important", important);
    engine::Field(v, "minDistance", minDistance);
    engine::Field(v, "maxDistance", maxDistance);
}

std::shared_ptr<engine::AudioClip> SoundEffect::GetRandomClip() {
    const int count = static_cast<int>(clips.size());
    if (count == 0) return nullptr;
    if (count == 1) return clips.front();
    int index = engine::Random::Range(0, count);
    // With three clips and `lastIndex` 2, a draw of 2 becomes (2 + 1) % 3 = 0; a draw of 0 or 1
    // stands.
    if (index == lastIndex) index = (index + 1) % count;
    lastIndex = index;
    return clips[static_cast<std::size_t>(index)];
}
