// Script sources: compiled or refused with a script error (never run: a script may loop).
#include "script/Compiler.h"
#include "script/ScriptError.h"
#include "tests/fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)BriskoScript::Compiler::FromSource(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const BriskoScript::ScriptError&) {
    }
    return 0;
}
