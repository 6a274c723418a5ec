#pragma once
#include <stdexcept>
#include <string>

namespace BriskoScript {

/// Every failure of the language (tokenizer, parser, folder, compiler and interpreter) is one of
/// these, carrying the message text users see. A failed run abandons its VM.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace BriskoScript
