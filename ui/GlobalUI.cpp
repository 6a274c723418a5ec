/*
 * Starts the scene's fade-in and shows or hides its loading indicator; an unset reference turns
 * the matching step into a no-op.
 */
#include "ui/GlobalUI.h"

#include "engine/resources/Fields.h"
#include "ui/UIFader.h"

void GlobalUI::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "fadeOnStart", fadeOnStart);
    engine::Field(v, "fader", fader);
    engine::Field(v, "loading", loading);
}

void GlobalUI::Start() {
    if (fadeOnStart && fader) fader->FadeIn();
}

void GlobalUI::ShowLoading(bool show) {
    if (loading) loading->SetActive(show);
}
