#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A resource file that cannot be read as what it claims to be: malformed JSON, an unknown
/// type, a field of the wrong kind, a dangling reference. The message names the file, the
/// object path inside it and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
