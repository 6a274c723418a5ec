/*
 * Formats the whole message up front for `what()` and keeps line and symbol for separate access.
 */
#include "world/RuleTextError.h"

#include <fmt/format.h>

RuleTextError::RuleTextError(int line, const std::string& symbol, const std::string& what)
    : std::runtime_error(fmt::format("Rule text line {}, rule \"{}\": {}", line, symbol, what)),
      line_(line),
      symbol_(symbol) {}
