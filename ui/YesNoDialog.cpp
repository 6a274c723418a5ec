/*
 * Finds the parts of a yes/no dialog by fixed child paths once, at construction, then fills them
 * in for each question. Activate sets the texts and buttons before showing the popup, and maps its
 * integer result to one of two callbacks.
 */
#include "ui/YesNoDialog.h"

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ui/PopupDialog.h"

namespace {

engine::Text* TextAt(engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    // A missing child gives null rather than an error; Activate tests each part before using it,
    // so a dialog may lack some of them.
    return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
}

engine::GameObject* ObjectAt(engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? &t->gameObject() : nullptr;
}

} // namespace

YesNoDialog::YesNoDialog(engine::Transform& dialog)
    : popupDialog(dialog.gameObject().GetComponent<PopupDialog>()),
      offerText(TextAt(dialog, "Dialog/Text")),
      yesText(TextAt(dialog, "Dialog/Options/Confirm/Text")),
      noText(TextAt(dialog, "Dialog/Options/Dismiss/Text")),
      yesObj(ObjectAt(dialog, "Dialog/Options/Confirm")),
      noObj(ObjectAt(dialog, "Dialog/Options/Dismiss")) {}

void YesNoDialog::Activate(const std::string& offer, const std::string& yes, const std::string& no,
                           std::function<void()> onYes, std::function<void()> onNo) {
    if (offerText) offerText->SetText(offer);
    if (yesText) yesText->SetText(yes);
    if (noText) noText->SetText(no);
    // An empty answer text hides its whole button, which turns the question into a notice with a
    // single answer.
    if (noObj) noObj->SetActive(!no.empty());
    if (yesObj) yesObj->SetActive(!yes.empty());
    // With no popup component nothing is shown, and neither callback runs.
    if (!popupDialog) return;
    // The closure takes ownership of both callbacks, because the answer can come after Activate
    // has returned.
    popupDialog->Show([onYes = std::move(onYes), onNo = std::move(onNo)](int result) {
        if (result != 0) {
            if (onYes) onYes();
        } else if (onNo) {
            onNo();
        }
    });
}

bool YesNoDialog::activeSelf() const { return popupDialog && popupDialog->gameObject().activeSelf(); }
