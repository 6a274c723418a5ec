#pragma once

#include <map>

#include "engine/core/Event.h"
#include "engine/resources/Serializable.h"
#include "ui/UIItemValue.h"

/// The coin balance. While coins fly (`WaitForBling`) it holds the balance from before the
/// reward and steps up as each flying coin lands; it returns to the live balance when the
/// last group has landed (or on `ReleaseWaitForBling` for a hold without auto-release).
class UICoins : public engine::Serializable<UICoins, UIItemValue> {
public:
    UICoins() = default;
    UICoins(const UICoins& other);
    ~UICoins() override;
    void VisitFields(engine::FieldVisitor& v) { UIItemValue::VisitFields(v); }

    /// Raised each time a coin counter takes a new target or is set at once.
    static inline engine::Event<> onChange;
    static inline engine::Event<bool> onWaitForBling;
    static inline engine::Event<> onReleaseWaitForBling;

    /// Every enabled coin counter starts or extends a hold; `autoRelease` false keeps it until
    /// `ReleaseWaitForBling`.
    static void WaitForBling(bool autoRelease) { onWaitForBling.Invoke(autoRelease); }
    /// Ends the holds as soon as no group is pending.
    static void ReleaseWaitForBling() { onReleaseWaitForBling.Invoke(); }

    [[nodiscard]] bool waitForBling() const { return waitForBling_; }
    [[nodiscard]] int pendingBlings() const { return pendingBlings_; }

protected:
    int GetValue() override;
    void Updated() override { onChange.Invoke(); }
    void Enabled() override;
    void Disabled() override;

private:
    void ClearHold();
    void Unsubscribe();
    void OnWait(bool autoRelease);
    void OnRelease();
    void OnBlingStart(int id);
    void OnBlingUpdate(int id, int credited);
    void OnBlingComplete(int id);

    bool waitForBling_ = false;
    bool autoReleaseBling_ = true;
    int pendingBlings_ = 0;
    int preBlingCoins_ = 0;
    int collectedBlingCoins_ = 0;
    std::map<int, int> blingState_;
    int subs_[5] = {0, 0, 0, 0, 0};
    bool subscribed_ = false;
};
