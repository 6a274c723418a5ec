#include "core/LoadProblemNotice.h"

#include <cstdio>
#include <stdexcept>

#include "online/Translation.h"
#include "store/android/Toast.h"

void LoadProblemNotice::Show(const std::string& key) {
    if (key.empty()) return;
    const std::string text = Translation::Get(key);
    std::fprintf(stderr, "%s\n", text.empty() ? key.c_str() : text.c_str());
    try {
        android::widget::Toast::showText(text, android::widget::Toast::LENGTH_LONG);
    } catch (const std::exception&) {
        // No platform to show it on (a test or a tool): stderr has it.
    }
}
