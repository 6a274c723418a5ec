#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

/// What a session did, gathered for the report that scripted sessions and their checks read
/// (`zorbi-skater --report FILE`). Any subsystem adds to it by section and name:
///
///     SessionReport::Count("sounds", "Crash");            // sections.sounds.Crash += 1
///     SessionReport::Append("texts", "shown", "Go!");     // sections.texts.shown += ["Go!"]
///     SessionReport::Append("timings", "bake_ms", 3.5);   // a list of numbers
///
/// Each appended value also goes into the timeline with the frame it came in, so a failed
/// check can say when something happened. Until `Enable` (the report was asked for) every call
/// returns at once and nothing is kept. Main thread only.
class SessionReport {
public:
    /// Starts keeping what is added (and forgets anything kept before).
    static void Enable();
    [[nodiscard]] static bool enabled();

    /// Adds `by` to the counter `name` of `section`.
    static void Count(std::string_view section, std::string_view name, long by = 1);
    /// Keeps the larger of the counter `name` of `section` and `value`.
    static void Max(std::string_view section, std::string_view name, long value);
    /// Appends a value to the list `name` of `section`, and to the timeline.
    static void Append(std::string_view section, std::string_view name, std::string_view value);
    static void Append(std::string_view section, std::string_view name, double value);
    /// Sets `name` of `section` to a value, replacing what was there: structured facts such as
    /// the profile. The empty section is the document's top level.
    static void Set(std::string_view section, std::string_view name, const nlohmann::json& value);
    /// Appends a structured value to the list `name` of `section` (no timeline entry).
    static void AppendObject(std::string_view section, std::string_view name, const nlohmann::json& value);

    /// The document so far: one object per section, each holding its counters, lists and
    /// values by name, and "timeline": [{frame, section, name, value}] in the order added.
    [[nodiscard]] static nlohmann::json Document();
    /// Writes the document as JSON through a temporary file beside `path`, renamed over it, so
    /// a reader never sees half a report. False (and no file at `path` changed) on failure.
    [[nodiscard]] static bool Write(const std::filesystem::path& path, std::string* error = nullptr);
};
