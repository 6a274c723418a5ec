/*
 * Gives input modules what they need to turn raw input into events: choosing a raycast hit,
 * reading a direction from an axis vector, reusing event objects and moving a pointer's hover.
 * Hover state lives in the `PointerEventData` passed in, not in the module, so a pointer must
 * bring the same data to each call. The common root of the old and new objects decides who hears
 * an exit or an enter.
 */
#include "engine/canvas/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/ExecuteEvents.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const { return gameObject().GetComponent<EventSystem>(); }

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.gameObject.get()) return r;
    return {};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    // Compares squares to avoid a root: (0.3, 0.4) gives 0.25, below 0.36 for a dead zone of 0.6,
    // so None. On a tie such as (0.7, 0.7) the vertical axis wins.
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    if (std::abs(x) > std::abs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = &a->transform(); ta; ta = ta->parent())
        for (Transform* tb = &b->transform(); tb; tb = tb->parent())
            if (ta == tb) return &ta->gameObject();
    return nullptr;
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float deadZone) {
    // Created on first use and shared by later calls, so a reference kept from an earlier call
    // sees its contents overwritten.
    if (!axisEvent_) axisEvent_ = std::make_unique<AxisEventData>(eventSystem());
    axisEvent_->Reset();
    axisEvent_->moveVector = {x, y};
    axisEvent_->moveDir = DetermineMoveDirection(x, y, deadZone);
    return *axisEvent_;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!baseEvent_) baseEvent_ = std::make_unique<BaseEventData>(eventSystem());
    baseEvent_->Reset();
    return *baseEvent_;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (!newEnter || !data.pointerEnter.get()) {
        // Loops over a copy, so a handler that changes `data.hovered` cannot invalidate the
        // iteration.
        const auto hovered = data.hovered;
        for (const auto& h : hovered) ExecuteEvents::Execute(h.get(), data, &IPointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) return;
    GameObject* common = FindCommonRoot(data.pointerEnter.get(), newEnter);
    if (GameObject* old = data.pointerEnter.get()) {
        for (Transform* t = &old->transform(); t; t = t->parent()) {
            // The common root stays hovered and hears nothing: moving from A to B under the same
            // panel exits A and enters B only.
            if (common && &common->transform() == t) break;
            GameObject* left = &t->gameObject();
            ExecuteEvents::Execute(left, data, &IPointerExitHandler::OnPointerExit);
            std::erase_if(data.hovered, [&](const Ref<GameObject>& r) { return r.get() == left || !r.get(); });
        }
    }
    // Set before the enter handlers run, so they already see the new object.
    data.pointerEnter = newEnter;
    for (Transform* t = &newEnter->transform(); t && &t->gameObject() != common; t = t->parent()) {
        ExecuteEvents::Execute(&t->gameObject(), data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(&t->gameObject());
    }
}

BaseInputModule::~BaseInputModule() = default;

} // namespace engine
