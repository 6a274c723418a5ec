#pragma once
// Advances every playing tween in one of three passes of the frame.

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "ui/BaseTween.h"

/// One playing tween in the manager's list of its pass. A removed node keeps its own links, so
/// a pass standing on it walks on to the node that followed it.
struct TweenNode {
    engine::Ref<BaseTween> tween;
    /// The pass under which the node was registered.
    BaseTween::UpdateType updateType = BaseTween::UpdateType::Frame;
    TweenNode* next = nullptr;
    TweenNode* prev = nullptr;
};

/// The one tween manager, on its own object "TweenManager" that survives scene loads; created
/// by the first `Play`. Each pass walks an intrusive list of the playing tweens of that pass.
/// Nodes removed during a pass are freed when the outermost pass ends.
class TweenManager : public engine::Serializable<TweenManager> {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&);
    ~TweenManager() override;
    void VisitFields(engine::FieldVisitor&) {}

    static inline TweenManager* instance = nullptr;
    /// Nodes registered minus nodes removed (informational).
    int tweenCount = 0;

    /// Creates the object "TweenManager" with a manager and stores it as `instance`.
    static void CreateInstance();
    /// Registers `tween` at the head of the list of its current `updateType` (creating the
    /// manager when there is none); returns its node.
    static TweenNode* Play(BaseTween& tween);
    /// Unlinks `node`; nothing without a manager or without a node.
    static void Stop(TweenNode* node);
    /// One pass: steps every tween registered under `updateType`, each with the unscaled delta
    /// when it ignores the time scale. Tweens started during the pass are first stepped next pass.
    void DoUpdate(BaseTween::UpdateType updateType, float deltaTime, float unscaledDeltaTime);

    /// The head of a pass's list, or null.
    [[nodiscard]] TweenNode* head(BaseTween::UpdateType updateType) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    void Unlink(TweenNode* node);
    std::map<int, TweenNode*> startNodes_;
    std::vector<TweenNode*> removed_;
    int passDepth_ = 0;
};
