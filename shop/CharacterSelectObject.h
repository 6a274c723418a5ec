#pragma once

#include <vector>

#include "core/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/resources/Fields.h"

/// One value per playable character, set in the scene, answering the value of the profile's
/// current character.
class CharacterSelectObject {
public:
    template <class T>
    struct CharacterSelection {
        T character0{};
        T character1{};

        /// Character 0's value for character 0, character 1's for any other index (the profile
        /// knows two characters; a third would wear the second's).
        [[nodiscard]] const T& result() const { return GameData::GetCharacter() == 0 ? character0 : character1; }

        void VisitFields(engine::FieldVisitor& v) {
            engine::Field(v, "character0", character0);
            engine::Field(v, "character1", character1);
        }
    };

    /// Scene objects per character (the intro's faces).
    using Objects = CharacterSelection<std::vector<engine::Ref<engine::GameObject>>>;
};
