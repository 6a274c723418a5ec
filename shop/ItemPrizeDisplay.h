#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "ui/PopupDialog.h"

namespace engine {
class RawImage;
class Text;
class Texture;
}  // namespace engine

/// The popup that presents a won item: its name ("Dialog/Name"), a context line
/// ("Dialog/Context", set in the scene) and its picture ("Dialog/Picture"). "Dialog/Equip"
/// closes it with 1 (equip the prize), "Dialog/Close" with 0 (keep it in the locker).
class ItemPrizeDisplay : public engine::Serializable<ItemPrizeDisplay, PopupDialog> {
public:
    void VisitFields(engine::FieldVisitor& v) { PopupDialog::VisitFields(v); }

    engine::Ref<engine::Text> nameTxt;
    engine::Ref<engine::Text> openContextTxt;
    engine::Ref<engine::RawImage> prizeRenderer;

    /// Shows `name` and `itemRender` (none: the picture is hidden).
    void Fill(const std::string& name, std::shared_ptr<engine::Texture> itemRender);

protected:
    void Awake() override;

private:
    void FindParts();
};
