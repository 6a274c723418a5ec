#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "skater/Powerup.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The Boosts tab of the Me menu (Me 1, Boosts 2): the four power-ups, each upgraded with coins
/// from level 1 to 5 for 100, 200, 400 and 800 coins.
class BoostScreen : public engine::Serializable<BoostScreen, UIScreen> {
public:
    /// The power-up focused by the next activation; -1 the first. Consumed there.
    static inline int openTo = -1;

    /// One list row.
    struct PowerupStub {
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> level;
        void Fill(const Powerup::Data& entry);
    };
    /// The focused power-up's panel.
    struct PowerupFocus {
        engine::Ref<engine::Text> description;
        /// Marker j is the filled marker of level j + 1.
        std::vector<engine::Ref<engine::GameObject>> levels;
        void Fill(const Powerup::Data& entry);
    };

    int UPGRADE_PRICE = 100;
    int selectedIndex = -1;
    std::vector<PowerupStub> powerupStubs;
    PowerupFocus powerupFocus;
    /// One display object per power-up (scene field).
    engine::Ref<engine::Transform> boostPivot;
    engine::Ref<engine::GameObject> upgradeBtnObj;
    engine::Ref<engine::Text> upgradePrice;
    engine::Ref<engine::GameObject> maxedObj;

    void FocusOn(int index);
    void UpdateState();
    /// Upgrades the focused power-up, or opens the insufficient-funds dialog.
    void Buy();
    /// `UPGRADE_PRICE` x 2^(level - 1) of the focused power-up.
    [[nodiscard]] int GetUpgradePrice() const;

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Awake() override;
    void Enabled() override;

private:
    [[nodiscard]] const Powerup::Data* Focused() const;
};
