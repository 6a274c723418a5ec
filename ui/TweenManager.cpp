/*
 * Keeps playing tweens in one doubly linked list per update pass and steps each list from the
 * matching engine callback. Play pushes a node at the head and Stop unlinks it, both through the
 * shared instance. Because a step can stop or start tweens, unlinked nodes are parked while a pass
 * runs and freed once no pass is walking.
 */
#include "ui/TweenManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/time/Time.h"

// Copies only the base part: the list nodes are owned by the source and its destructor deletes
// them, so the copy starts with empty lists.
TweenManager::TweenManager(const TweenManager& other) : engine::Serializable<TweenManager>(other) {}

TweenManager::~TweenManager() {
    // A manager going away leaves its tweens idle: nothing would advance them any more.
    for (auto& [type, node] : startNodes_) {
        while (node) {
            TweenNode* next = node->next;
            if (BaseTween* tween = node->tween.get()) {
                tween->tweenNode = nullptr;
                tween->isPlaying_ = false;
            }
            delete node;
            node = next;
        }
    }
    for (TweenNode* node : removed_) delete node;
    if (instance == this) instance = nullptr;
}

void TweenManager::CreateInstance() {
    engine::GameObject* object = engine::GameObject::Create("TweenManager");
    instance = object->AddComponent<TweenManager>();
}

void TweenManager::Awake() {
    // A second manager destroys its own object and leaves the registered instance untouched.
    if (instance != nullptr && instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    tweenCount = 0;
}

void TweenManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

TweenNode* TweenManager::Play(BaseTween& tween) {
    if (instance == nullptr) CreateInstance();
    TweenManager& self = *instance;
    TweenNode*& headNode = self.startNodes_[static_cast<int>(tween.updateType)];
    // The node stores the pass it is filed under, so Unlink still finds the right list if the
    // tween's updateType changes later. Inserting at the head also keeps it out of a walk already
    // under way, which only follows next links.
    auto* node = new TweenNode{engine::Ref<BaseTween>(&tween), tween.updateType, headNode, nullptr};
    if (headNode) headNode->prev = node;
    headNode = node;
    ++self.tweenCount;
    return node;
}

void TweenManager::Stop(TweenNode* node) {
    if (instance == nullptr || node == nullptr) return;
    instance->Unlink(node);
}

void TweenManager::Unlink(TweenNode* node) {
    auto it = startNodes_.find(static_cast<int>(node->updateType));
    // A head node has no predecessor to relink, so the map entry itself must move on.
    if (it != startNodes_.end() && it->second == node) it->second = node->next;
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    --tweenCount;
    // A running pass may be standing on this node and still needs its next link, so deletion
    // waits.
    if (passDepth_ > 0) removed_.push_back(node);
    else delete node;
}

TweenNode* TweenManager::head(BaseTween::UpdateType updateType) const {
    auto it = startNodes_.find(static_cast<int>(updateType));
    return it == startNodes_.end() ? nullptr : it->second;
}

void TweenManager::DoUpdate(BaseTween::UpdateType updateType, float deltaTime, float unscaledDeltaTime) {
    TweenNode* node = head(updateType);
    if (node == nullptr) return;
    // Counts nested passes: a step that runs another pass must not free nodes the outer walk still
    // uses.
    ++passDepth_;
    while (node) {
        // A node unlinked during this pass is still walked (its tween gets this pass's step),
        // and its own link leads on to the node that followed it.
        if (BaseTween* tween = node->tween.get()) tween->UpdateTween(tween->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
        node = node->next;
    }
    if (--passDepth_ == 0) {
        for (TweenNode* removed : removed_) delete removed;
        removed_.clear();
    }
}

void TweenManager::Update() {
    DoUpdate(BaseTween::UpdateType::Frame, engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void TweenManager::LateUpdate() {
    DoUpdate(BaseTween::UpdateType::LateFrame, engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void TweenManager::FixedUpdate() {
    DoUpdate(BaseTween::UpdateType::PhysicsStep, engine::Time::fixedDeltaTime(), engine::Time::fixedUnscaledDeltaTime());
}
