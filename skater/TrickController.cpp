#include "skater/TrickController.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "skater/SkateController.h"


TrickController::TrickController(const TrickController& other) : Serializable(other), tricks_(other.tricks_) {}

void TrickController::VisitFields(engine::FieldVisitor& v) {
    (void)v;
}

void TrickController::Awake() {
    controller_ = gameObject().GetComponent<SkateController>();
    for (auto& data : engine::Resources::LoadAll<TrickData>(Global::ResourceRoot() + "/Tricks")) AddTrick(data);
}

void TrickController::AddTrick(std::shared_ptr<TrickData> data) {
    if (data) tricks_[data->id] = std::move(data);
}

const TrickData* TrickController::GetTrick(SkaterTrick trick) const {
    if (trick == SkaterTrick::None) return nullptr;
    const auto it = tricks_.find(trick);
    return it == tricks_.end() ? nullptr : it->second.get();
}

bool TrickController::AllowTrick(SkaterTrick trick) const {
    const SkateController* c = controller_.get();
    if (trick == SkaterTrick::None || (c && (c->isCrashed() || c->isSkiddingOut()))) return false;
    const TrickData* data = GetTrick(trick);
    const SkaterTrickType type = data ? data->type : SkaterTrickType::Air;
    switch (type) {
        case SkaterTrickType::Flatland: return c && c->isGrounded();
        case SkaterTrickType::Grind: return c && c->isGrinding();
        case SkaterTrickType::Air: return true;
    }
    return false;
}

int TrickController::PriorityOf(SkaterTrick trick) const {
    const TrickData* data = GetTrick(trick);
    return static_cast<int>(data ? data->priority : TrickData::Priority::Medium);
}

void TrickController::SetTrickInput(SkaterTrick trick) {
    if (trick == SkaterTrick::None) {
        trickInput_ = SkaterTrick::None;
        return;
    }
    if (trick == trickInput_) return;
    const int priority = PriorityOf(trick);
    if (isHoldingTrick() && priority < PriorityOf(trickInput_)) return;
    if (activeTrick_ && priority < static_cast<int>(activeTrick_->trick->priority)) return;
    const TrickData* data = GetTrick(trick);
    if (activeTrick_ && data && data->immediate) CancelImmediate();
    trickInput_ = trick;
}

void TrickController::AbortAll() {
    trickInput_ = SkaterTrick::None;
    activeTrick_.reset();
}

void TrickController::CancelImmediate() {
    if (activeTrick_) OnTrickAnimationEnd(activeTrick_->trick->id);
}

bool TrickController::isPerforming(SkaterTrick trick) const {
    return activeTrick_ && activeTrick_->trick->id == trick;
}

void TrickController::OnTrickAnimationStart(SkaterTrick trick) {
    const auto it = tricks_.find(trick);
    if (it == tricks_.end()) return;
    if (activeTrick_) OnTrickAnimationEnd(activeTrick_->trick->id);
    trickInput_ = trick;
    activeTrick_ = TrickState{nextTrickId_++, it->second, 0.0f};
    onTrickStart.Invoke(*it->second);
    if (auto* c = controller_.get()) c->ClearCrouch();
    if (it->second->isOneshot) trickInput_ = SkaterTrick::None;
}

void TrickController::OnTrickAnimationEnd(SkaterTrick trick) {
    if (!activeTrick_ || activeTrick_->trick->id != trick) return;
    const std::shared_ptr<TrickData> data = activeTrick_->trick;
    activeTrick_.reset();
    onTrickEnd.Invoke(*data);
}
