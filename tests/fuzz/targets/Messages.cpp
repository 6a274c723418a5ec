// Message lists, notes and popups from JSON text.
#include "online/BriskoMessages.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzHarness::Text(data, size);
    (void)BriskoMessages::Message::ParseArray(text);
    (void)BriskoMessages::Message::Parse(text);
    BriskoMessages::Popup popup;
    // A label is asked only of a popup that parsed, and index 0 is asked without checking that
    // there is a button.
    if (popup.Parse(text)) {
        (void)popup.GetButtonLabel(0);
    }
    return 0;
}
