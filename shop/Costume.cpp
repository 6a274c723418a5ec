/*
 * Dresses a rider by copying skinned parts from short-lived costume templates onto the model's own
 * renderers. Setup() must first find the model's bones and renderers, so the entry points that
 * need them run it while `bones` is empty. SetCostume() looks up the set, borrows a part through
 * GetSkin() and hands it to SkinPart(), then records the index in `selection`, which
 * GetCrashEffect() compares. Bake() reads the part renderers and writes only the merged one's
 * mesh, so the parts stay usable as the source for a later bake.
 */
#include "shop/Costume.h"

#include "core/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "shop/CharacterDataSet.h"
#include "shop/CostumeDataSet.h"
#include "shop/SkinCopy.h"
#include "world/baking/VertexFilter.h"

const std::array<std::string, Costume::PART_COUNT> Costume::partLabels = {"Head", "Shirt", "Pants", "Shoes"};
const std::array<std::string, 15> Costume::boneNames = {
    "Head",          "MiddleSpine",   "UpperArmLeft",  "LowerArmLeft", "HandLeft",
    "UpperArmRight", "LowerArmRight", "HandRight",     "Pelvis",       "UpperLegLeft",
    "LowerLegLeft",  "UpperLegRight", "LowerLegRight", "FootLeft",     "FootRight"};

namespace {
/// The first object named `name` below `root` (itself excluded), inactive ones included.
engine::GameObject* FindBelow(const engine::Transform& root, const std::string& name) {
    // Depth first: a child's whole subtree is searched before its next sibling, so with duplicate
    // names the first in hierarchy order wins.
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        if (child->gameObject().name() == name) return &child->gameObject();
        if (engine::GameObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

/// A copy of `mesh` whose vertex colours carry `tint` (white where it had none); keeps the
/// mesh's name, so the colour filters still find it.
std::shared_ptr<const engine::Mesh> Tinted(const engine::Mesh& mesh, engine::Color tint) {
    // The shared mesh may be in use by other renderers, so the colours are changed on a copy.
    auto copy = std::make_shared<engine::Mesh>(mesh);
    const auto& bytes = mesh.colors32();
    std::vector<engine::Color> colours(mesh.vertices().size(), tint);
    // Without one colour per vertex, the plain tint filled in above stays. Otherwise the two
    // multiply: vertex colour (1, 0.5, 1) with tint (0.5, 1, 1) gives (0.5, 0.5, 1).
    if (bytes.size() == colours.size())
        for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = engine::Color(bytes[i]) * tint;
    copy->SetColors(colours);
    return copy;
}
}  // namespace

const char* Costume::PartName(PartType part) {
    switch (part) {
    case PartType::Head: return "Head";
    case PartType::Torso: return "Torso";
    case PartType::Legs: return "Legs";
    case PartType::Feet: return "Feet";
    case PartType::All: return "All";
    }
    return "";
}

engine::SkinnedMeshRenderer* Costume::Data::GetSkin(PartType part) const {
    // The template is named after the character: folder "Costumes" with character 1 asks for
    // "Costumes/Jojo".
    engine::GameObject* instance = LoadObject(folderName + "/" + CharacterDataSet::CharacterName(character));
    if (!instance) return nullptr;
    // Hidden at once: the copy only lends its part for this frame.
    instance->SetActive(false);
    // The instance was just deactivated, so inactive children must be included or no skin would be
    // found. The position in this list is the part number, so a template has to keep its renderers
    // in the order head, torso, legs, feet.
    const auto skins = instance->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true);
    engine::Destroy(instance);
    const auto at = static_cast<std::size_t>(part);
    return at < skins.size() ? skins[at] : nullptr;
}

// `bones` and `partRenderers` are left out on purpose: copied references would point at the other
// model, and a filled `bones` would also stop Awake() from running Setup(). The baked state is
// kept, so changing a part on the clone still rebuilds its merged mesh.
Costume::Costume(const Costume& other)
    : Serializable(other), face(other.face), loadSelf(other.loadSelf), faceIndex(other.faceIndex),
      selection(other.selection), baked_(other.baked_) {}

void Costume::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "face", face);
    engine::Field(v, "loadSelf", loadSelf);
}

void Costume::Awake() {
    if (bones.empty()) Setup();
}

void Costume::OnEnable() {
    if (loadSelf) LoadSavedCostume();
}

void Costume::Setup() {
    bones = CollectBones(transform(), true);
    for (int p = 0; p < PART_COUNT; ++p) {
        // Objects use the PartName() names, so location 1 is "MESH_Torso", not the "Shirt" of
        // `partLabels`. A missing object leaves a null slot, which SkinPart() and Bake() skip.
        engine::GameObject* go = FindBelow(transform(), std::string("MESH_") + PartName(static_cast<PartType>(p)));
        partRenderers[static_cast<std::size_t>(p)] = go ? go->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    }
    engine::GameObject* bake = FindBelow(transform(), "MESH_Bake");
    partRenderers[PART_COUNT] = bake ? bake->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

void Costume::LoadSavedCostume() {
    if (bones.empty()) Setup();
    if (!GameData::IsLoaded()) GameData::Load();
    const int character = GameData::GetCharacter();
    for (int p = 0; p < PART_COUNT; ++p) SetCostume(GameData::GetCostumeForPart(character, p), static_cast<PartType>(p));
}

void Costume::LoadCostume(const std::vector<int>& costumeParts) {
    if (bones.empty()) Setup();
    if (!GameData::IsLoaded()) GameData::Load();
    // Entries past the fourth are ignored, and a shorter list leaves the remaining locations as
    // they were.
    for (std::size_t p = 0; p < costumeParts.size() && p < PART_COUNT; ++p)
        SetCostume(costumeParts[p], static_cast<PartType>(p));
}

void Costume::SetCostume(int index, PartType part) {
    const CostumeDataSet* set = CostumeDataSet::instance();
    const Data* entry = set ? set->GetData(index) : nullptr;
    if (!entry) return;
    if (part == PartType::All) {
        for (int p = 0; p < PART_COUNT; ++p) {
            if (const auto* skin = entry->GetSkin(static_cast<PartType>(p))) SkinPart(static_cast<PartType>(p), *skin);
            // The index is recorded even if the template has no such part, so `selection` holds
            // what was asked for, while the renderer keeps its former mesh.
            selection[static_cast<std::size_t>(p)] = index;
        }
        return;
    }
    // Guards the `selection` write below against enum values cast from numbers outside 0 to 3.
    if (static_cast<int>(part) < 0 || static_cast<int>(part) >= PART_COUNT) return;
    if (const auto* skin = entry->GetSkin(part)) SkinPart(part, *skin);
    selection[static_cast<std::size_t>(part)] = index;
}

void Costume::SetCostume(const std::array<int, PART_COUNT>& costumeIndices) {
    for (int p = 0; p < PART_COUNT; ++p) SetCostume(costumeIndices[static_cast<std::size_t>(p)], static_cast<PartType>(p));
}

void Costume::SkinPart(PartType part, const engine::SkinnedMeshRenderer& skin) {
    if (bones.empty()) Setup();
    const auto slot = static_cast<std::size_t>(part);
    if (slot >= PART_COUNT) return;
    engine::SkinnedMeshRenderer* target = partRenderers[slot].get();
    if (!target) return;
    CopySkin(skin, *target, bones);
    // The merged mesh is a snapshot, so without a new bake the changed part would stay invisible
    // behind it. Bake() combines the new part with the three unchanged ones, still held by their
    // disabled renderers.
    if (baked_) Bake();
}

void Costume::SetFace(int characterIndex) {
    if (characterIndex == faceIndex) return;
    const CharacterDataSet::CharacterData* character = CharacterDataSet::GetCharacter(characterIndex);
    const engine::GameObject* tpl = character ? character->face.get() : nullptr;
    engine::GameObject* old = face.get();
    // An existing face is required because it supplies the parent for the new one. `faceIndex` is
    // untouched here, so a later call with the same character tries again.
    if (!tpl || !old) return;
    engine::GameObject* fresh = engine::Instantiate(*tpl, old->transform().parent(), false);
    // Destruction waits until the end of the frame, so the old face is hidden now to keep both
    // from showing together.
    old->SetActive(false);
    engine::Destroy(old);
    face = fresh;
    faceIndex = characterIndex;
}

int Costume::GetCrashEffect() const {
    // Indices {4, 4, 4, 4} give set 4's effect, while {4, 4, 2, 4} gives -1. `selection` starts as
    // zeros, so an undressed model answers for set 0.
    if (selection[1] != selection[0] || selection[2] != selection[0] || selection[3] != selection[0]) return -1;
    const CostumeDataSet* set = CostumeDataSet::instance();
    const Data* entry = set ? set->GetData(selection[0]) : nullptr;
    return entry ? entry->crashEffect : -1;
}

void Costume::Bake() {
    if (bones.empty()) Setup();
    engine::SkinnedMeshRenderer* target = partRenderers[PART_COUNT].get();
    if (!target) return;
    std::vector<std::shared_ptr<const engine::Mesh>> meshes;
    std::vector<engine::Ref<engine::Transform>> bakedBones;
    std::shared_ptr<engine::Material> material;
    engine::Bounds bounds;
    for (int p = 0; p < PART_COUNT; ++p) {
        const engine::SkinnedMeshRenderer* part = partRenderers[static_cast<std::size_t>(p)].get();
        if (!part || !part->sharedMesh) continue;
        const engine::Mesh& mesh = *part->sharedMesh;
        // No renderer has been touched yet, so leaving here keeps what was on screen.
        if (!mesh.isReadable()) return;
        const auto partMaterial = part->sharedMaterial();
        meshes.push_back(Tinted(mesh, partMaterial ? partMaterial->color() : engine::Color::white()));
        // One bone per bind pose, so the merged bone indices line up even for a short list.
        std::vector<engine::Ref<engine::Transform>> partBones = part->bones;
        // A part with 15 bind poses but 12 bones gets three null entries, so the next part's bones
        // start at slot 15 and not 12.
        partBones.resize(mesh.bindposes().size());
        bakedBones.insert(bakedBones.end(), partBones.begin(), partBones.end());
        // The first part sets the box instead of growing the default one, which could otherwise
        // pull the box towards its starting position.
        if (meshes.size() == 1) {
            bounds = mesh.bounds();
        } else {
            bounds.Encapsulate(mesh.bounds());
        }
        // The first material found serves the whole outfit. It is copied and set to white because
        // the tints are already in the vertex colours and would otherwise be applied twice.
        if (!material && partMaterial) {
            material = std::make_shared<engine::Material>(*partMaterial);
            material->SetColor(engine::Color::white());
        }
    }
    if (meshes.empty()) return;

    std::shared_ptr<engine::Mesh> merged = VertexFilter::CombineSkinnedMeshes(meshes, 0);
    merged->SetName("CostumeBake");
    // The parts' own bounds already hold any pose; the rest pose alone would not.
    merged->SetBounds(bounds);
    target->sharedMesh = std::move(merged);
    target->bones = std::move(bakedBones);
    target->SetSharedMaterial(material ? material : std::make_shared<engine::Material>());
    // The switch comes last, once the merged renderer has its mesh, bones and material, so the
    // parts are not hidden without a replacement.
    for (int p = 0; p < PART_COUNT; ++p)
        if (engine::SkinnedMeshRenderer* part = partRenderers[static_cast<std::size_t>(p)].get()) part->SetEnabled(false);
    target->SetEnabled(true);
    baked_ = true;
}
