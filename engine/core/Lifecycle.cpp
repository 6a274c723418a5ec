#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ComponentCensus.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine::detail {

namespace {
constexpr std::uint8_t kStepBit[3] = {1, 2, 4};
} // namespace

bool Lifecycle::ParentActive(const GameObject& go) {
    const Transform* parent = go.transform().parent();
    if (parent) return parent->gameObject().activeInHierarchy();
    const Scene* scene = go.scene();
    return scene && scene->isLoaded() && scene->activatesObjects_;
}

// UpdateList ------------------------------------------------------------------------------

void UpdateList::Add(Component& c) {
    if (c.slots_[which_] >= 0 || (c.noStep_ & kStepBit[which_])) return;
    c.slots_[which_] = static_cast<std::int32_t>(items_.size());
    items_.push_back(&c);
}

void UpdateList::Remove(Component& c) {
    if (c.slots_[which_] < 0) return;
    items_[c.slots_[which_]] = nullptr;
    c.slots_[which_] = -1;
    dirty_ = true;
}

void UpdateList::Run() {
    const std::size_t n = items_.size();
    const std::uint8_t bit = kStepBit[which_];
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = items_[i];
        if (!c) continue;
        switch (which_) {
            case 0: c->Update(); break;
            case 1: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
        // The step may have removed or destroyed the component: only touch it if still listed.
        if (items_[i] == c && (c->noStep_ & bit)) Remove(*c);
    }
    if (dirty_) Compact();
}

void UpdateList::Compact() {
    std::size_t out = 0;
    for (Component* c : items_) {
        if (!c) continue;
        c->slots_[which_] = static_cast<std::int32_t>(out);
        items_[out++] = c;
    }
    items_.resize(out);
    dirty_ = false;
}

// Lifecycle -------------------------------------------------------------------------------

Lifecycle::Lifecycle() = default;
Lifecycle::~Lifecycle() = default;

void Lifecycle::Refresh(GameObject& root) {
    // First every flag of the subtree, so callbacks see the final state of the whole tree;
    // then the calls, object by object depth-first, component by component.
    const auto calls = [this](GameObject& go) {
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            Component& c = *go.components_[i];
            if (go.activeInHierarchy_) {
                if (!c.awoken_) {
                    c.awoken_ = true;
                    ComponentCensus::Count(c);
                    c.Awake();
                }
                if (c.enabled_ && go.activeInHierarchy_ && !c.enabledCalled_) Enable(c);
            } else if (c.enabledCalled_) {
                Disable(c);
            } else if (onStopped) {
                onStopped(c);  // routines started in Awake, before any OnEnable
            }
        }
    };
    // Brings one object's flag up to date; true when it changed.
    const auto settle = [](GameObject& go, bool parentActive) {
        const bool active = go.activeSelf_ && !go.dying_ && parentActive;
        if (active == go.activeInHierarchy_) return false;
        go.activeInHierarchy_ = active;
        return true;
    };
    if (root.transform_->children_.empty()) {
        // One object (a newly made one, nearly always): nothing to gather first.
        if (!settle(root, ParentActive(root))) return;
        CallScope scope(*this);
        calls(root);
        return;
    }
    std::vector<GameObject*> changed;
    auto collect = [&](auto& self, GameObject& go, bool parentActive) -> void {
        if (settle(go, parentActive)) changed.push_back(&go);
        for (auto& child : go.transform_->children_) self(self, *child, go.activeInHierarchy_);
    };
    collect(collect, root, ParentActive(root));

    CallScope scope(*this);
    for (GameObject* go : changed) calls(*go);
}

void Lifecycle::ComponentAdded(Component& c) {
    GameObject& go = c.gameObject();
    if (!go.activeInHierarchy_) return;
    CallScope scope(*this);
    c.awoken_ = true;
    ComponentCensus::Count(c);
    c.Awake();
    if (c.enabled_ && go.activeInHierarchy_ && !c.enabledCalled_) Enable(c);
}

void Lifecycle::EnabledChanged(Component& c) {
    if (!c.owner_ || !c.gameObject().activeInHierarchy_) return;
    CallScope scope(*this);
    if (c.enabled_ && !c.enabledCalled_) Enable(c);
    else if (!c.enabled_ && c.enabledCalled_) Disable(c);
    else if (!c.enabled_ && onStopped) onStopped(c);  // disabled in Awake, before OnEnable
}

void Lifecycle::Enable(Component& c) {
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.enabledCalled_) return;
    if (c.started_) {
        update_.Add(c);
        late_.Add(c);
        fixed_.Add(c);
    } else if (c.startSlot_ < 0) {
        c.startSlot_ = static_cast<std::int32_t>(starts_.size());
        starts_.push_back(&c);
    }
}

void Lifecycle::Disable(Component& c) {
    c.enabledCalled_ = false;
    update_.Remove(c);
    late_.Remove(c);
    fixed_.Remove(c);
    if (onStopped) onStopped(c);
    c.OnDisable();
}

void Lifecycle::FlushStarts() {
    CallScope scope(*this);
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        Component* c = starts_[i];
        if (!c) continue;
        c->startSlot_ = -1;
        if (c->started_ || !c->enabledCalled_) continue;
        c->started_ = true;
        c->Start();
        // Start may have disabled or destroyed it; the queue entry is cleared on destruction.
        if (starts_[i] == c && c->enabledCalled_) {
            update_.Add(*c);
            late_.Add(*c);
            fixed_.Add(*c);
        }
    }
    starts_.clear();
}

void Lifecycle::Unqueue(Component& c) {
    if (c.startSlot_ < 0) return;
    starts_[c.startSlot_] = nullptr;
    c.startSlot_ = -1;
}

void Lifecycle::Forget(Component& c) {
    update_.Remove(c);
    late_.Remove(c);
    fixed_.Remove(c);
    Unqueue(c);
    if (onStopped) onStopped(c);
}

void Lifecycle::Destroy(GameObject& go, float delaySeconds) {
    destroys_.push_back({Ref<GameObject>(&go), nullptr, delaySeconds > 0 ? Time::time() + delaySeconds : -1.0});
}

void Lifecycle::Destroy(Component& c, float delaySeconds) {
    if (dynamic_cast<Transform*>(&c))
        throw std::invalid_argument("a Transform cannot be destroyed; destroy its GameObject");
    destroys_.push_back({nullptr, Ref<Component>(&c), delaySeconds > 0 ? Time::time() + delaySeconds : -1.0});
}

void Lifecycle::FlushDestroys(double scaledTime) {
    // Destroys queued while flushing (from OnDestroy) run in the same flush.
    while (true) {
        std::vector<Pending> due;
        auto keep = std::stable_partition(destroys_.begin(), destroys_.end(), [&](const Pending& p) {
            return p.due >= 0 && p.due > scaledTime && (p.object || p.component);
        });
        std::move(keep, destroys_.end(), std::back_inserter(due));
        destroys_.erase(keep, destroys_.end());
        if (due.empty()) return;
        for (std::size_t i = 0; i < due.size(); ++i) {
            try {
                if (GameObject* go = due[i].object.get()) DestroyObject(*go);
                else if (Component* c = due[i].component.get()) DestroyComponent(*c);
            } catch (...) {
                // The rest still go at the next flush.
                destroys_.insert(destroys_.end(), due.begin() + static_cast<std::ptrdiff_t>(i) + 1, due.end());
                throw;
            }
        }
    }
}

void Lifecycle::DestroyComponent(Component& c) {
    GameObject& owner = c.gameObject();
    if (c.enabledCalled_) {
        CallScope scope(*this);
        Disable(c);
    }
    Forget(c);
    if (c.awoken_) {
        CallScope scope(*this);
        c.awoken_ = false;
        c.OnDestroy();
    }
    Forget(c);
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Lifecycle::DestroyNow(GameObject& go) {
    // Objects in a scene that does not wake them (the template store) were never called: no
    // walk holds them, so they may go at once even inside a call (a template loaded from Awake).
    const Scene* scene = go.scene();
    const bool neverWoke = scene && !scene->activatesObjects_ && !go.activeInHierarchy();
    if (calls_ > 0 && !neverWoke)
        throw std::logic_error("DestroyImmediate during a lifecycle call; use Destroy, which runs at the end of the frame");
    DestroyObject(go);
}

void Lifecycle::DestroyNow(Component& c) {
    if (calls_ > 0)
        throw std::logic_error("DestroyImmediate during a lifecycle call; use Destroy, which runs at the end of the frame");
    if (dynamic_cast<Transform*>(&c))
        throw std::invalid_argument("a Transform cannot be destroyed; destroy its GameObject");
    DestroyComponent(c);
}

void Lifecycle::DestroyObject(GameObject& go) {
    if (go.dying_) return;
    // Deactivate the subtree (OnDisable, depth-first), then OnDestroy depth-first, then free.
    // The object is freed even when one of those calls throws; the exception then goes on.
    go.dying_ = true;
    struct Free {
        Lifecycle& l;
        GameObject& go;
        ~Free() {
            // Components added during OnDestroy are forgotten as the tree goes.
            auto forgetAll = [&](auto& self, GameObject& g) -> void {
                for (auto& c : g.components_) l.Forget(*c);
                for (auto& child : g.transform_->children_) self(self, *child);
            };
            forgetAll(forgetAll, go);
            std::unique_ptr<GameObject> owned = go.transform_->TakeFromOwner();
        }
    } free{*this, go};
    Refresh(go);
    CallScope scope(*this);
    auto destroyCalls = [&](auto& self, GameObject& g) -> void {
        for (std::size_t i = 0; i < g.components_.size(); ++i) {
            Component& c = *g.components_[i];
            Forget(c);
            if (c.awoken_) {
                c.awoken_ = false;
                c.OnDestroy();
            }
        }
        for (std::size_t i = 0; i < g.transform_->children_.size(); ++i) self(self, *g.transform_->children_[i]);
    };
    destroyCalls(destroyCalls, go);
}

} // namespace engine::detail
