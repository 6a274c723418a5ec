#pragma once

#include <memory>
#include <vector>

#include "skater/Head.h"

namespace engine {
class Mesh;
}

/// The rider's head: a `Head` that also wears the chosen character's face meshes. Until a
/// character face is applied (a replay applies its recorded one first) it takes the profile's.
class RiderHead : public engine::Serializable<RiderHead, Head> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The character whose faces are shown; −1 until one is applied.
    int currentCharacter = -1;
    /// Five face meshes (by face) of character 0 and of character 1.
    std::vector<std::shared_ptr<engine::Mesh>> faceMeshes0;
    std::vector<std::shared_ptr<engine::Mesh>> faceMeshes1;

    /// Character 0's meshes for index 0, character 1's for any other, on every face present.
    void SetCharacterFace(int character);

protected:
    void Step() override;
};
