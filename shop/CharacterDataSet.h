#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"
#include "presentation/SoundEffect.h"

/// The two playable characters, loaded on first use from "<ResourceRoot>/Datasets/Characters"
/// and indexed by character number.
class CharacterDataSet final : public engine::DataAsset {
public:
    /// Character numbers. The names of 0 and 1 also name their costume template folders.
    enum class Character { Kit = 0, Jojo = 1, Unnamed = 2 };
    /// The name of a character value ("Kit", "Jojo", "Unnamed"); empty for another number.
    [[nodiscard]] static std::string CharacterName(int character);

    class CharacterData {
    public:
        /// Clips that replace one sound type's clips while this character is played.
        struct AudioClipOverride {
            SoundType type = SoundType::None;
            std::vector<std::shared_ptr<engine::AudioClip>> clips;
            void VisitFields(engine::FieldVisitor& v) {
                engine::Field(v, "type", type);
                engine::Field(v, "clips", clips);
            }
        };

        std::string name;
        std::vector<AudioClipOverride> sfxOverrides;
        /// The rider's controller in a run.
        std::shared_ptr<engine::AnimatorController> gameController;
        std::shared_ptr<engine::AnimatorController> frontEndBodyController;
        std::shared_ptr<engine::AnimatorController> frontEndFaceController;
        std::shared_ptr<engine::AnimatorController> costumePreviewBodyController;
        std::shared_ptr<engine::AnimatorController> costumePreviewFaceController;
        /// The face object template (`Costume::SetFace`).
        engine::Ref<engine::GameObject> face;
        std::shared_ptr<engine::Sprite> icon;

        void VisitFields(engine::FieldVisitor& v);
    };

    /// By character number.
    std::vector<CharacterData> data;

    /// The cached set; null while its asset is missing (the next read tries again).
    [[nodiscard]] static CharacterDataSet* instance();
    /// Drops the cached set (tests, a changed resource root).
    static void Forget();
    /// The profile's current character's entry (the profile must be loaded); null outside `data`.
    [[nodiscard]] static CharacterData* current();
    /// The entry at that position; null outside `data`.
    [[nodiscard]] static CharacterData* GetCharacter(int index);
    /// Replaces, for each of the current character's overrides in order, the clips of the first
    /// effect of the same type (the override's own list, shared). Nothing without a profile.
    static void ApplyOverrides(std::vector<SoundEffect>& soundEffects);

    void VisitFields(engine::FieldVisitor& v) override { engine::Field(v, "data", data); }
};
