/*
 * Holds the loaded character set in one static slot that all its lookups share. instance() fills
 * the slot on first use, GetCharacter() checks a position against it, and current() passes in the
 * profile's character number. ApplyOverrides() builds on current() to put a character's clips into
 * the caller's sound list. Entry pointers point into the set, so don't keep them across Forget().
 */
#include "shop/CharacterDataSet.h"

#include <typeinfo>

#include "core/GameData.h"
#include "core/Global.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"

namespace {
// The function-local static is built at the first call, so initialisation order between source
// files doesn't matter. It is returned by reference, so instance() and Forget() change the same
// pointer.
std::shared_ptr<CharacterDataSet>& Cached() {
    static std::shared_ptr<CharacterDataSet> cached;
    return cached;
}
}  // namespace

std::string CharacterDataSet::CharacterName(int character) {
    switch (static_cast<Character>(character)) {
    case Character::Kit: return "Kit";
    case Character::Jojo: return "Jojo";
    case Character::Unnamed: return "Unnamed";
    }
    return {};
}

void CharacterDataSet::CharacterData::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "name", name);
    engine::Field(v, "sfxOverrides", sfxOverrides);
    engine::Field(v, "gameController", gameController);
    engine::Field(v, "frontEndBodyController", frontEndBodyController);
    engine::Field(v, "frontEndFaceController", frontEndFaceController);
    engine::Field(v, "costumePreviewBodyController", costumePreviewBodyController);
    engine::Field(v, "costumePreviewFaceController", costumePreviewFaceController);
    engine::Field(v, "face", face);
    engine::Field(v, "icon", icon);
}

CharacterDataSet* CharacterDataSet::instance() {
    auto& cached = Cached();
    if (!cached) {
        auto loaded = engine::Resources::Load<CharacterDataSet>(Global::ResourceRoot() + "/Datasets/Characters");
        if (loaded && typeid(*loaded) == typeid(CharacterDataSet)) cached = std::move(loaded);
    }
    return cached.get();
}

void CharacterDataSet::Forget() { Cached().reset(); }

CharacterDataSet::CharacterData* CharacterDataSet::GetCharacter(int index) {
    CharacterDataSet* set = instance();
    // The sign is tested before the cast below, which would turn -1 into a huge position. With
    // three entries, 0 to 2 pass and 3 gives null.
    if (!set || index < 0 || index >= static_cast<int>(set->data.size())) return nullptr;
    return &set->data[static_cast<std::size_t>(index)];
}

CharacterDataSet::CharacterData* CharacterDataSet::current() {
    return GameData::IsLoaded() ? GetCharacter(GameData::GetCharacter()) : nullptr;
}

void CharacterDataSet::ApplyOverrides(std::vector<SoundEffect>& soundEffects) {
    const CharacterData* character = current();
    if (!character) return;
    // If two overrides name the same type, the later one's clips remain. A type with no matching
    // effect changes nothing.
    for (const auto& o : character->sfxOverrides)
        for (SoundEffect& effect : soundEffects)
            if (effect.type == o.type) {
                effect.clips = o.clips;
                break;
            }
}
