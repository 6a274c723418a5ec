/*
 * Lists the power-ups, shows one in detail and sells its next level for coins. Awake builds one
 * row per data set entry and wires the buttons; each activation refills the rows and focuses one
 * entry. A row click or a purchase ends in UpdateState, which redraws the panel and the focused
 * row from the entry's current level. The selected index is the only link between the list, the
 * panel and the price.
 */
#include "shop/BoostScreen.h"

#include <cmath>

#include <fmt/format.h>

#include "core/GameData.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Fields.h"
#include "online/Translation.h"
#include "shop/InsufficientFundsDialog.h"
#include "shop/ScreenLookup.h"
#include "skater/PowerupDataSet.h"
#include "ui/ScreenManagerMain.h"

using namespace shopui;

void BoostScreen::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "boostPivot", boostPivot);
}

void BoostScreen::PowerupStub::Fill(const Powerup::Data& entry) {
    if (auto* t = name.get()) t->SetText(entry.label());
    if (auto* t = level.get()) t->SetText(Translation::Format("mescreen.boostlevel", {std::to_string(entry.level())}));
}

void BoostScreen::PowerupFocus::Fill(const Powerup::Data& entry) {
    const int level = entry.level();
    if (auto* t = description.get()) {
        std::string text = entry.description();
        // Level 5 is the top and has no next duration. At level 3 the added line gives the
        // duration at level 4.
        if (level <= 4) text += "\n" + Translation::FormatText(entry.upgradeInfo(), {fmt::format("{}", entry.DurationAt(level + 1))});
        t->SetText(text);
    }
    // Marker j stands for level j + 1, so level 3 lights markers 0, 1 and 2.
    for (std::size_t j = 0; j < levels.size(); ++j)
        if (auto* marker = levels[j].get()) marker->SetActive(static_cast<int>(j) < level);
}

void BoostScreen::Awake() {
    UPGRADE_PRICE = 100;
    engine::Transform& xf = transform();
    engine::Transform* items = xf.Find("Selection/Items");
    engine::Transform* stub = items ? items->Find("Stub") : nullptr;
    const PowerupDataSet* set = PowerupDataSet::instance();
    for (int i = 0; stub && set && i < set->Length(); ++i) {
        // The scene's stub serves as row 0 and is the model for the others, so no spare template
        // row is left in the list.
        engine::GameObject* row = i == 0 ? &stub->gameObject() : engine::Instantiate(stub->gameObject(), items, false);
        if (auto* b = row->GetComponent<engine::Button>()) {
            // Rows after the first are cloned from a stub that already has its listener. Clearing
            // first makes sure that a click focuses this row's index alone.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this, i] { FocusOn(i); });
        }
        powerupStubs.push_back({Under<engine::Text>(row->transform(), "Info/Name"), Under<engine::Text>(row->transform(), "Info/Level")});
    }
    if (engine::Transform* focus = xf.Find("Focus")) {
        powerupFocus.description = Under<engine::Text>(*focus, "Info/Description");
        // Child 0 is not a level marker; child 1 becomes marker 0, which stands for level 1.
        if (engine::Transform* levels = focus->Find("Info/Levels"))
            for (std::size_t i = 1; i < levels->childCount(); ++i)
                powerupFocus.levels.emplace_back(ObjectAt(*levels->GetChild(i), "Full"));
        upgradeBtnObj = ObjectAt(*focus, "Upgrade");
        if (auto* b = upgradeBtnObj ? upgradeBtnObj->GetComponentInChildren<engine::Button>(true) : nullptr)
            b->onClick.AddListener([this] { Buy(); });
        upgradePrice = upgradeBtnObj ? Under<engine::Text>(upgradeBtnObj->transform(), "BG/Content/Text") : nullptr;
        maxedObj = ObjectAt(*focus, "Maxed");
    }
}

void BoostScreen::Enabled() {
    // Levels can change while the tab is hidden, so every row is refilled on activation, not just
    // the focused one.
    if (const PowerupDataSet* set = PowerupDataSet::instance())
        for (std::size_t i = 0; i < powerupStubs.size(); ++i)
            if (const auto* entry = set->GetData(static_cast<int>(i))) powerupStubs[i].Fill(*entry);
    FocusOn(openTo == -1 ? 0 : openTo);
    // Cleared after use, so that the next ordinary activation starts at the first power-up.
    openTo = -1;
}

const Powerup::Data* BoostScreen::Focused() const {
    const PowerupDataSet* set = PowerupDataSet::instance();
    return set ? set->GetData(selectedIndex) : nullptr;
}

void BoostScreen::FocusOn(int index) {
    // Shows the display object whose position matches the index and hides the rest.
    if (engine::Transform* pivot = boostPivot.get())
        for (std::size_t i = 0; i < pivot->childCount(); ++i) pivot->GetChild(i)->gameObject().SetActive(static_cast<int>(i) == index);
    selectedIndex = index;
    UpdateState();
}

int BoostScreen::GetUpgradePrice() const {
    const Powerup::Data* entry = Focused();
    const int level = entry ? entry->level() : 1;
    // Level 1 costs 100 x 2^0 = 100 and level 4 costs 100 x 2^3 = 800. With no focused entry the
    // level counts as 1, which gives the base price.
    return static_cast<int>(UPGRADE_PRICE * std::pow(2.0, level - 1));
}

void BoostScreen::UpdateState() {
    const Powerup::Data* entry = Focused();
    if (!entry) return;
    const bool maxed = entry->level() >= Powerup::MAX_LEVEL;
    if (auto* o = maxedObj.get()) o->SetActive(maxed);
    if (auto* o = upgradeBtnObj.get()) o->SetActive(!maxed);
    if (!maxed)
        if (auto* t = upgradePrice.get()) {
            const int price = GetUpgradePrice();
            t->SetText(std::to_string(price));
            // Red marks a price above the balance; a balance equal to the price stays white,
            // matching the test in Buy.
            t->SetColor(GameData::GetTotalCoinCount() < price ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1});
        }
    powerupFocus.Fill(*entry);
    if (selectedIndex >= 0 && selectedIndex < static_cast<int>(powerupStubs.size()))
        powerupStubs[static_cast<std::size_t>(selectedIndex)].Fill(*entry);
}

void BoostScreen::Buy() {
    const Powerup::Data* entry = Focused();
    if (!entry || entry->level() >= Powerup::MAX_LEVEL) return;
    // Read before the level goes up, because the price is worked out from the current level and
    // would already be doubled afterwards.
    const int price = GetUpgradePrice();
    if (GameData::GetTotalCoinCount() < price) {
        if (InsufficientFundsDialog* dialog = InsufficientFundsDialog::instance)
            dialog->Show([index = selectedIndex] {
                // The index is captured by value, so the tab returns to the power-up that was
                // being bought. It has to be set before Open, whose activation of this tab reads
                // it.
                openTo = index;
                if (ScreenManagerMain* root = ScreenManagerMain::instance) root->Open(ScreenManagerMain::Screen::Me, 2);
            });
        return;
    }
    entry->SetLevel(entry->level() + 1);
    GameData::SpendCoinsOnPrize(price);
    (void)GameData::Save();
    // Shows the new level, the next price and the balance left, or the maxed marker after the step
    // to level 5.
    UpdateState();
}
