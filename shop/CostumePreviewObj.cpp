/*
 * Shows a costume set on a preview model by copying the set's skins onto the model's own
 * renderers. Initialize() gathers the renderers, bones and face plates and has to run before
 * Skin(), which finds nothing to dress without them. Skin() then picks the parts by `partType` and
 * lets ShowFace() match the plates to the set's character.
 */
#include "shop/CostumePreviewObj.h"

#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Fields.h"
#include "shop/CostumeDataSet.h"
#include "shop/SkinCopy.h"

void CostumePreviewObj::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "partType", partType); }

void CostumePreviewObj::Initialize() {
    skinRenderers.clear();
    for (auto* r : gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) skinRenderers.emplace_back(r);
    bones = CollectBones(transform(), false);
    facePlates.clear();
    // Torso, legs and feet previews keep an empty plate list, so ShowFace() would do nothing for
    // them.
    if (partType == Costume::PartType::Head || partType == Costume::PartType::All)
        if (const engine::Transform* head = transform().Find("Root/MiddleSpine/Head"))
            for (std::size_t i = 0; i < 2 && i < head->childCount(); ++i) facePlates.emplace_back(&head->GetChild(i)->gameObject());
}

void CostumePreviewObj::Skin(int index) {
    const CostumeDataSet* set = CostumeDataSet::instance();
    const Costume::Data* entry = set ? set->GetData(index) : nullptr;
    if (!entry) return;
    if (partType == Costume::PartType::All) {
        // Renderer p receives part p, so the model's renderers must be in part order. Fewer than
        // four simply dresses fewer parts.
        for (int p = 0; p < Costume::PART_COUNT && p < static_cast<int>(skinRenderers.size()); ++p)
            if (const auto* skin = entry->GetSkin(static_cast<Costume::PartType>(p)))
                if (auto* target = skinRenderers[static_cast<std::size_t>(p)].get()) CopySkin(*skin, *target, bones);
        ShowFace(entry->characterIndex());
        return;
    }
    // A single-part model uses its first renderer, whichever part it shows.
    if (!skinRenderers.empty())
        if (const auto* skin = entry->GetSkin(partType))
            if (auto* target = skinRenderers[0].get()) CopySkin(*skin, *target, bones);
    if (partType == Costume::PartType::Head) ShowFace(entry->characterIndex());
}

void CostumePreviewObj::ShowFace(int character) {
    // Character 1 turns plate 0 off and plate 1 on; character 2 matches neither, so both are
    // hidden.
    for (std::size_t i = 0; i < facePlates.size(); ++i)
        if (auto* plate = facePlates[i].get()) plate->SetActive(static_cast<int>(i) == character);
}
