/*
 * Swaps the model shown in a shop preview for another deck or pair of trucks from the data sets.
 * The new object is loaded first, and a missing set, entry or object returns early with the old
 * preview still in place. Both branches keep the shown part as the first child, which is where the
 * next swap looks for it.
 */
#include "shop/BoardPreviewObj.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Fields.h"
#include "shop/DeckDataSet.h"
#include "shop/TruckDataSet.h"

namespace {
void DropFirstChild(engine::Transform& parent) {
    if (parent.childCount() == 0) return;
    engine::GameObject& old = parent.GetChild(0)->gameObject();
    old.SetActive(false);
    // Out of the way at once, so the slot's first child is the new one from here on.
    old.transform().SetParent(nullptr, true);
    engine::Destroy(&old);
}
}  // namespace

void BoardPreviewObj::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "part", part); }

void BoardPreviewObj::Skin(int index) {
    if (part == BoardSkin::PartType::Trucks) {
        const TruckDataSet* set = TruckDataSet::instance();
        const BoardSkin::TruckData* entry = set ? set->GetData(index) : nullptr;
        engine::GameObject* instance = entry ? entry->LoadObject() : nullptr;
        if (!instance) return;
        for (std::size_t slotIndex = 0; slotIndex < 2 && slotIndex < transform().childCount(); ++slotIndex) {
            engine::Transform& slot = *transform().GetChild(slotIndex);
            DropFirstChild(slot);
            if (instance->transform().childCount() == 0) break;
            // Reparenting takes the truck out of `instance`, so child 0 is the next truck on the
            // second pass.
            engine::Transform& truck = *instance->transform().GetChild(0);
            truck.SetParent(&slot, true);
            truck.SetRotation(slot.rotation());
            truck.SetLocalScale(slot.localScale());
            truck.SetLocalPosition(glm::vec3(0.0f));
        }
        // Only what is left of the loaded object goes; the trucks moved into the slots no longer
        // belong to it.
        engine::Destroy(instance);
    } else if (part == BoardSkin::PartType::Deck) {
        const DeckDataSet* set = DeckDataSet::instance();
        const BoardSkin::DeckData* entry = set ? set->GetData(index) : nullptr;
        engine::GameObject* deck = entry ? entry->LoadObject() : nullptr;
        if (!deck) return;
        DropFirstChild(transform());
        deck->transform().SetParent(&transform(), false);
        // Back to the front, or the next swap would drop another child and leave this deck
        // standing.
        deck->transform().SetSiblingIndex(0);
    }
}
