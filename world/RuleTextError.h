#pragma once

#include <stdexcept>
#include <string>

/// A malformed rule text. The message names the line (from 1) and the rule
/// being read, so that a content author can find the fault:
///   Rule text line 12, rule "Level": weight "%x" is not a number
/// Parsing stops at the first fault and returns no rules.
class RuleTextError : public std::runtime_error {
public:
    RuleTextError(int line, const std::string& symbol, const std::string& what);

    /// Line of the fault, from 1.
    [[nodiscard]] int Line() const { return line_; }
    /// Symbol of the rule being read when the fault was found.
    [[nodiscard]] const std::string& Symbol() const { return symbol_; }

private:
    int line_;
    std::string symbol_;
};
