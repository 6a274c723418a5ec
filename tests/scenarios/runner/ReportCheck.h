#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scenario.h"

/// What one check found.
struct CheckOutcome {
    bool passed = false;
    /// Why it failed, naming the value found and, where the report knows it, the frame.
    std::string detail;
};

/// Evaluates checks on session reports. Paths are dotted names with list indices
/// (`runs[0].distance`, `runs[-1].then`, `session.screens`); `.length` is the size of a list,
/// object or text. A value is a JSON literal, or `@PATH` for another value of the report.
/// Operators: == != > >= < <= on numbers, texts and booleans; `contains` and
/// `lacks` on lists (an equal item), texts (a part) and objects (a key); `A agrees B` on two
/// objects of lists (for every key both have, one list begins the other: per-lane vehicles); `A matches B within D`
/// on two skater traces ([frame, time, x, y, z] samples): every sample of B from the time A
/// begins has a sample of A at the same time no further than D metres away; `A same B`: A in the first session's report
/// equals B in the second's (the first difference is named, by frame where it has one).
class ReportCheck {
public:
    explicit ReportCheck(std::vector<nlohmann::json> reports) : reports_(std::move(reports)) {}

    [[nodiscard]] CheckOutcome Evaluate(const ScenarioCheck& check) const;
    /// The value at `path` in report `which`; null (and `error` set) when there is none.
    [[nodiscard]] const nlohmann::json* Find(const std::string& path, std::size_t which, std::string& error,
                                             nlohmann::json& scratch) const;

private:
    [[nodiscard]] CheckOutcome Compare(const ScenarioCheck& check, const nlohmann::json& found) const;
    [[nodiscard]] CheckOutcome Matches(const ScenarioCheck& check, const nlohmann::json& found) const;
    [[nodiscard]] CheckOutcome Same(const ScenarioCheck& check, const nlohmann::json& found) const;
    /// "(run 0: frames 120..900, ended game over)" for a path into a run; empty otherwise.
    [[nodiscard]] std::string RunContext(const std::string& path) const;

    std::vector<nlohmann::json> reports_;
};
