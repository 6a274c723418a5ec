/*
 * Awake finds the text component and Start then writes the translation of `key` into it, so
 * UpdateText has an effect only after Awake.
 */
#include "online/TranslationText.h"

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "online/Translation.h"

TranslationText::~TranslationText() = default;

void TranslationText::VisitFields(engine::FieldVisitor& v)
{
    engine::Field(v, "key", key);
}

void TranslationText::Awake()
{
    targetText = gameObject().GetComponent<engine::Text>();
}

void TranslationText::Start()
{
    UpdateText();
}

void TranslationText::UpdateText()
{
    if (key.empty()) {
        return;
    }
    if (engine::Text* text = targetText.get()) {
        // Calls Get and not Str, so `key` is written without the "t9n:" prefix.
        text->SetText(Translation::Get(key));
    }
}
