/*
 * Spreads the active segments evenly around the wheel and keeps one rod for each. UpdateSegments
 * looks up its objects on first use, turns every segment through PrizeWheelItem::Align, then adds
 * or destroys rods to match the count.
 */
#include "shop/PrizeWheelHelper.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "shop/PrizeWheel.h"
#include "shop/PrizeWheelItem.h"

void PrizeWheelHelper::Setup() {
    prizeWheel = gameObject().GetComponentInParent<PrizeWheel>(true);
    wheel = &transform();
    itemRoot = transform().Find("Canvas");
    rods.clear();
    rods.emplace_back(transform().Find("Rod"));
    setup = true;
}

std::vector<PrizeWheelItem*> PrizeWheelHelper::UpdateSegments(bool force) {
    if (!setup) Setup();
    std::vector<PrizeWheelItem*> items;
    if (engine::Transform* root = itemRoot.get())
        for (PrizeWheelItem* item : root->gameObject().GetComponentsInChildren<PrizeWheelItem>(false))
            items.push_back(item);
    const int n = static_cast<int>(items.size());
    // No segments means nothing to lay out, and returning here also avoids dividing by zero below.
    if ((!force && n == lastItemCount) || n == 0) {
        lastItemCount = n;
        return items;
    }
    const float s = 360.0f / static_cast<float>(n);
    engine::Transform* first = rods.empty() ? nullptr : rods[0].get();
    for (int i = 0; i < n; ++i) {
        if (static_cast<int>(rods.size()) <= i) rods.emplace_back();
        // The first rod is the template for the copies. It survives the trimming below because n
        // is at least 1 there.
        if (!rods[i] && first) {
            engine::GameObject* copy = engine::Instantiate(first->gameObject(), &transform());
            rods[i] = &copy->transform();
        }
        if (engine::Transform* rod = rods[i].get()) {
            // Rods stand half a segment off the items: for eight, at 22.5, 67.5 and so on.
            rod->SetLocalRotation(glm::angleAxis(glm::radians(s * 0.5f + s * i), glm::vec3(0, 0, 1)));
            rod->gameObject().SetActive(true);
        }
        items[i]->Align(i, s);
    }
    while (static_cast<int>(rods.size()) > n) {
        if (engine::Transform* rod = rods.back().get()) engine::DestroyImmediate(&rod->gameObject());
        rods.pop_back();
    }
    lastItemCount = n;
    return items;
}
