#pragma once

#include <string>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/resources/Fields.h"

struct PurchasePack;

/// A purchase pack shipped with the game ("<ResourceRoot>/Packs/..."), set in the editor.
class PurchasePackObject : public engine::DataAsset {
public:
    enum class Priority { VeryLow = 0, Low = 1, Normal = 2, High = 3, VeryHigh = 4 };

    /// The pack's own product id.
    std::string identifier;
    /// The product ids of the items the pack unlocks.
    std::vector<std::string> productsToUnlock;
    /// Empty: the translation of the identifier; "t9n:" + key: the key's translation.
    std::string title;
    Priority priority = Priority::Normal;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Field(v, "identifier", identifier);
        engine::Field(v, "productsToUnlock", productsToUnlock);
        engine::Field(v, "title", title);
        engine::Field(v, "priority", priority);
    }

    /// A new pack without a window or description, titled as above.
    [[nodiscard]] PurchasePack BuildPack() const;
};
