/*
 * Registers the animation event "PlaySound" under that name and passes the serialized sound to the
 * audio manager, or does nothing while no manager exists.
 */
#include "presentation/AE_PlaySound.h"

#include "engine/resources/Fields.h"
#include "presentation/AudioManager.h"

AE_PlaySound::AE_PlaySound() { RegisterMessage<AE_PlaySound>("PlaySound", &AE_PlaySound::PlaySound); }

void AE_PlaySound::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "sound", sound); }

void AE_PlaySound::PlaySound() {
    if (AudioManager* audio = AudioManager::instance) audio->PlaySoundEffect(sound, false, false, nullptr);
}
