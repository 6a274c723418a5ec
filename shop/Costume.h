#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "shop/GameItemLoadable.h"

namespace engine {
class GameObject;
class SkinnedMeshRenderer;
}  // namespace engine

/// Dresses a rider model (the run's rider, a ghost, the front-end rider, the costume screen's
/// doll) with four body parts taken from costume sets, swaps the face object per character and
/// tells the crash effect a complete set grants.
///
/// The model carries one skinned renderer per body location on an object named "MESH_" + the
/// location name (searched anywhere below the model, so a part may sit under the bone it
/// follows), an optional "MESH_Bake", and the 15 bones named in `boneNames`.
class Costume : public engine::Serializable<Costume> {
public:
    /// Body locations; `All` is the four at once.
    enum class PartType { Head = 0, Torso = 1, Legs = 2, Feet = 3, All = 4 };
    static constexpr int PART_COUNT = 4;

    /// One costume set of one character; the set supplies all four body parts.
    class Data : public GameItemLoadable {
    public:
        /// The character that wears it (0 or 1; 2 is the unnamed character).
        int character = 0;
        std::string folderName = "Costumes";
        /// May be drawn as a prize.
        bool winnable = true;
        /// The post-crash effect that wearing the whole set grants; -1 for none.
        int crashEffect = -1;

        /// `character` as an integer.
        [[nodiscard]] int characterIndex() const { return character; }

        /// The renderer of one body part (0 Head .. 3 Feet) of a fresh template instance that is
        /// destroyed at the end of this frame: copy what you need from it now. Null for a
        /// missing template or part.
        [[nodiscard]] engine::SkinnedMeshRenderer* GetSkin(PartType part) const;

        void VisitFields(engine::FieldVisitor& v) override {
            GameItemLoadable::VisitFields(v);
            engine::Field(v, "character", character);
            engine::Field(v, "folderName", folderName);
            engine::Field(v, "winnable", winnable);
            engine::Field(v, "crashEffect", crashEffect);
        }
    };

    /// Display labels of body locations 0 to 3.
    static const std::array<std::string, PART_COUNT> partLabels;
    /// The bones a part mesh may name, in this order.
    static const std::array<std::string, 15> boneNames;
    /// The location's name as used in "MESH_" objects and preview templates ("Head" .. "Feet").
    [[nodiscard]] static const char* PartName(PartType part);

    Costume() = default;
    /// A clone finds its own bones and renderers when it wakes.
    Costume(const Costume& other);
    void VisitFields(engine::FieldVisitor& v);

    // --- Scene fields ---------------------------------------------------------------------
    /// The current face object.
    engine::Ref<engine::GameObject> face;
    /// Dress from the profile whenever the object becomes active.
    bool loadSelf = false;

    // --- State ----------------------------------------------------------------------------
    /// Bone name to this model's transform; empty until `Setup`.
    std::map<std::string, engine::Ref<engine::Transform>> bones;
    /// Slots 0 to 3: the body locations' renderers; slot 4: "MESH_Bake" (null without one).
    std::array<engine::Ref<engine::SkinnedMeshRenderer>, PART_COUNT + 1> partRenderers;
    /// The character whose face is shown; -1 before the first `SetFace`.
    int faceIndex = -1;
    /// The costume set index worn at each body location.
    std::array<int, PART_COUNT> selection{};

    // --- Operations -----------------------------------------------------------------------
    /// Builds `bones` and `partRenderers`.
    void Setup();
    /// Dresses the model as the profile's current character (loads the profile when needed).
    void LoadSavedCostume();
    /// Dresses locations 0 .. size-1 with the given costume set indices (ghosts, replays).
    void LoadCostume(const std::vector<int>& costumeParts);
    /// Dresses one location, or all four for `All`, from costume set `index`, recorded in
    /// `selection`. An index outside the set changes nothing.
    void SetCostume(int index, PartType part);
    /// `SetCostume(costumeIndices[p], p)` for p = 0 to 3.
    void SetCostume(const std::array<int, PART_COUNT>& costumeIndices);
    /// Copies one part: the shared mesh, the bone list remapped by name onto this model, and a
    /// copy of the material. Bones this model lacks come out null (drawn at the renderer). A
    /// baked model bakes again, so the change shows.
    void SkinPart(PartType part, const engine::SkinnedMeshRenderer& skin);
    /// Shows the character's face object (a new instance of its face template).
    void SetFace(int characterIndex);
    /// The crash effect of a whole set worn at all four locations; -1 otherwise.
    [[nodiscard]] int GetCrashEffect() const;
    /// Merges the four part meshes into "MESH_Bake" so the outfit draws as one mesh: each
    /// part's material colour goes into its vertex colours (the merged mesh has one material),
    /// the bones stay the model's own, so animation and ragdoll still pose it. Hides the parts
    /// and shows the merged renderer. Nothing without "MESH_Bake" or when a part's mesh is no
    /// longer readable (the parts keep drawing).
    void Bake();
    /// `Bake` has run and the merged renderer stands for the parts.
    [[nodiscard]] bool baked() const { return baked_; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool baked_ = false;
};
