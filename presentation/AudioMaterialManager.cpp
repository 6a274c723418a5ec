/*
 * Turns an action on a surface into a clip: ClipFor picks the list by material and the entry by
 * action. PlayAction sends skating and skidding to the loop channel and the others to the effects
 * channel. ScanMaterial looks for the surface below and, when it differs, swaps the loop at once,
 * using the action that PlayAction stored in lastLoop.
 */
#include "presentation/AudioMaterialManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/resources/Fields.h"
#include "presentation/AudioMaterial.h"
#include "presentation/AudioTools.h"
#include "core/SessionReport.h"

void AudioMaterialManager::Material::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "type", type);
    engine::Field(v, "audio", audio);
}

std::shared_ptr<engine::AudioClip> AudioMaterialManager::Material::Clip(Action action) const {
    const auto index = static_cast<std::size_t>(action);
    // A list shorter than the actions gives null for the missing ones.
    return index < audio.size() ? audio[index] : nullptr;
}

void AudioMaterialManager::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "materials", materials);
    engine::Field(v, "material", material);
    engine::Field(v, "loopChannel", loopChannel);
    engine::Field(v, "fxChannel", fxChannel);
    engine::Field(v, "scanMask", scanMask);
}

std::shared_ptr<engine::AudioClip> AudioMaterialManager::ClipFor(Material::Type type, Action action) const {
    // The position in materials decides, not the entry's own type field, so the list must follow
    // the order of the enum.
    const auto index = static_cast<std::size_t>(type);
    return index < materials.size() ? materials[index].Clip(action) : nullptr;
}

namespace {
// Indexed by Action, so the order must match that enum.
constexpr const char* kActionNames[] = {"Skating", "Skidding", "Land", "Jump", "Hit", "Grind"};
}

void AudioMaterialManager::PlayAction(Action action) {
    if (SessionReport::enabled() && ClipFor(material, action))
        SessionReport::Count("sounds", std::string("Surface/") + kActionNames[static_cast<int>(action)]);
    if (action == Action::Skating || action == Action::Skidding) {
        AudioTools::Loop(loopChannel.get(), ClipFor(material, action), true);
        lastLoop = action;
        return;
    }
    AudioTools::Play(fxChannel.get(), ClipFor(material, action));
}

void AudioMaterialManager::Stop() {
    if (engine::AudioSource* loop = loopChannel.get()) loop->Stop();
    if (engine::AudioSource* fx = fxChannel.get()) fx->Stop();
}

float AudioMaterialManager::volume() const { return loopChannel ? loopChannel->volume() : 0.0f; }

void AudioMaterialManager::SetVolume(float value) {
    // Only the loop follows the volume; the effects channel keeps its own.
    if (engine::AudioSource* loop = loopChannel.get()) loop->SetVolume(value);
}

void AudioMaterialManager::ScanMaterial() {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(transform().position(), -transform().up(), hit, 5.0f, scanMask)) return;
    const auto* surface = hit.collider ? hit.collider->gameObject().GetComponent<AudioMaterial>() : nullptr;
    // A collider without a surface, like a ray that hits nothing within 5 units, keeps the last
    // material.
    if (!surface || surface->type == material) return;
    AudioTools::Loop(loopChannel.get(), ClipFor(surface->type, lastLoop), true);
    material = surface->type;
}
