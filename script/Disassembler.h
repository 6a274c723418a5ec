#pragma once
#include <string>
#include <vector>

#include "script/Function.h"

namespace BriskoScript {

/// Readable listings of bytecode, for tests and for people.
struct Disassembler {
    /// One instruction per line: "NAME" or "NAME operand" ("LONG_JUMP -2"); a truncated operand
    /// at the end reads "NAME <truncated>".
    [[nodiscard]] static std::vector<std::string> Instructions(const std::vector<std::uint8_t>& op);
    /// The function's header, code and constant pools, then those of every script function it
    /// reaches through callee tables (each once); host functions are listed as imports.
    [[nodiscard]] static std::string Dump(const Function& func);
};

}  // namespace BriskoScript
