#pragma once

#include <functional>
#include <string>

#include "engine/core/Cloneable.h"
#include "platform/BillingService.h"

namespace engine {
class GameObject;
class Text;
class UIImage;
}  // namespace engine

namespace platform {

/// The store app's buy sheet, as a phone's store shows it over the game: the product, its price,
/// "Buy" and "Cancel". The mouse (or a touch) presses either button; the keys and the gamepad
/// move between them ("Horizontal") and press the highlighted one ("Submit"); "Cancel" (Escape,
/// the gamepad's B) cancels. Input is taken only once the sheet has been up for
/// `INPUT_DELAY_SECONDS`, so the press that opened it cannot also buy. Main thread.
class PurchaseSheet : public engine::Cloneable<PurchaseSheet> {
public:
    static constexpr float INPUT_DELAY_SECONDS = 0.25f;
    /// How long a sheet answered by `autoAnswer` stays up first (unscaled seconds).
    static constexpr float AUTO_ANSWER_SECONDS = 0.5f;

    enum class AutoAnswer { None, Buy, Cancel };

    /// Builds the sheet under this component's object (hidden until `Show`).
    void Build();
    /// Shows the sheet for `request`; `answer` is called once (true: buy). A sheet already up is
    /// cancelled first.
    void Show(const BillingService::BuyRequest& request, std::function<void(bool buy)> answer);
    /// Closes the sheet with the player's answer (nothing when no sheet is up).
    void Answer(bool buy);
    [[nodiscard]] bool showing() const { return static_cast<bool>(answer_); }
    /// Scenario runs: answer every sheet by itself after `AUTO_ANSWER_SECONDS`.
    AutoAnswer autoAnswer = AutoAnswer::None;
    /// Called with true when the sheet comes up and false when it goes.
    std::function<void(bool up)> onShown;

protected:
    void Update() override;

private:
    void Highlight(bool buy);

    std::function<void(bool)> answer_;
    float shownFor_ = 0;
    bool buyHighlighted_ = true;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* buy_ = nullptr;
    engine::GameObject* cancel_ = nullptr;
    engine::UIImage* buyImage_ = nullptr;
    engine::UIImage* cancelImage_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* price_ = nullptr;
};

}  // namespace platform
