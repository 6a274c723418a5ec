#pragma once
// The board's surface sounds: a rolling/skidding loop and one-shots, per surface material.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class AudioClip;
class AudioSource;
}

/// Two channels on the board: the loop channel rolls and skids, the effects channel plays the
/// landing, jump, hit and grind one-shots; one clip per action and surface.
class AudioMaterialManager : public engine::Serializable<AudioMaterialManager> {
public:
    enum class Action { Skating = 0, Skidding = 1, Land = 2, Jump = 3, Hit = 4, Grind = 5 };
    static constexpr int ACTION_COUNT = 6;

    /// One surface's clips, by `Action` (an empty slot is silent).
    struct Material {
        enum class Type { Stone = 0, Metal = 1, Wood = 2 };
        Type type = Type::Stone;
        std::vector<std::shared_ptr<engine::AudioClip>> audio;
        void VisitFields(engine::FieldVisitor& v);
        [[nodiscard]] std::shared_ptr<engine::AudioClip> Clip(Action action) const;
    };

    void VisitFields(engine::FieldVisitor& v);

    /// The clip table, indexed by surface type.
    std::vector<Material> materials;
    Material::Type material = Material::Type::Stone;
    Action lastLoop = Action::Skating;
    engine::Ref<engine::AudioSource> loopChannel;
    engine::Ref<engine::AudioSource> fxChannel;
    std::uint32_t scanMask = ~0u;

    /// Skating and Skidding loop on the loop channel (remembered as `lastLoop`); the others
    /// play once on the effects channel.
    void PlayAction(Action action);
    /// Stops both channels.
    void Stop();
    [[nodiscard]] float volume() const;
    void SetVolume(float value);
    /// Probes the surface up to 5 units below; a new surface loops `lastLoop` on it.
    void ScanMaterial();

private:
    [[nodiscard]] std::shared_ptr<engine::AudioClip> ClipFor(Material::Type type, Action action) const;
};
