#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"

namespace engine {
class Text;
}

/// Beside an interface text: shows the text of `key` in the current language at start.
class TranslationText : public engine::Serializable<TranslationText> {
public:
    ~TranslationText() override;
    void VisitFields(engine::FieldVisitor& v);

    /// The translation key ("home.play"); nothing happens while it is empty.
    std::string key;
    /// The text component of the same object, found at creation.
    engine::Ref<engine::Text> targetText;

    /// Sets the text to the key's text again (when the key is set).
    void UpdateText();

protected:
    void Awake() override;
    void Start() override;
};
