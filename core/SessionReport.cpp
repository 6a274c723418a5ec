/*
 * Gathers named values into one JSON document, held by a single process-wide collector, and writes
 * it to disk. The adding methods return at once until `Enable` has run; after that they reach
 * their place in the document through `Slot`, and the two `Append` overloads add a timeline entry
 * as well. `Write` saves whatever the document holds at that moment.
 */
#include "core/SessionReport.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/time/Time.h"

namespace {

struct Collector {
    bool enabled = false;
    nlohmann::json document = nlohmann::json::object();
};

Collector& State() {
    static Collector collector;
    return collector;
}

// Indexing a JSON object creates an absent key as null, and indexing a null makes it an object, so
// sections and names need no set-up. A top-level name that already holds a text or number cannot
// serve as a section: indexing it throws.
nlohmann::json& Slot(std::string_view section, std::string_view name) {
    nlohmann::json& doc = State().document;
    nlohmann::json& owner = section.empty() ? doc : doc[std::string(section)];
    return owner[std::string(name)];
}

void Timeline(std::string_view section, std::string_view name, nlohmann::json value) {
    State().document["timeline"].push_back({{"frame", engine::Time::frameCount()},
                                            {"section", section},
                                            {"name", name},
                                            {"value", std::move(value)}});
}

} // namespace

void SessionReport::Enable() {
    State().enabled = true;
    State().document = nlohmann::json::object();
    // Made up front, so a report without appended values still has an empty list here.
    State().document["timeline"] = nlohmann::json::array();
}

bool SessionReport::enabled() { return State().enabled; }

void SessionReport::Count(std::string_view section, std::string_view name, long by) {
    if (!enabled()) return;
    nlohmann::json& slot = Slot(section, name);
    // A new slot is null and counts as 0, so adding 1 and then 2 gives 3.
    slot = (slot.is_number_integer() ? slot.get<long>() : 0L) + by;
}

void SessionReport::Max(std::string_view section, std::string_view name, long value) {
    if (!enabled()) return;
    nlohmann::json& slot = Slot(section, name);
    // The first value is stored even when negative, since a null slot is no integer: -5 and then
    // -7 keeps -5.
    if (!slot.is_number_integer() || slot.get<long>() < value) slot = value;
}

void SessionReport::Append(std::string_view section, std::string_view name, std::string_view value) {
    if (!enabled()) return;
    // `push_back` turns a new null slot into an array, but throws if the name already holds a
    // counter or a text.
    Slot(section, name).push_back(value);
    Timeline(section, name, value);
}

void SessionReport::Append(std::string_view section, std::string_view name, double value) {
    if (!enabled()) return;
    Slot(section, name).push_back(value);
    Timeline(section, name, value);
}

void SessionReport::Set(std::string_view section, std::string_view name, const nlohmann::json& value) {
    if (!enabled()) return;
    Slot(section, name) = value;
}

void SessionReport::AppendObject(std::string_view section, std::string_view name, const nlohmann::json& value) {
    if (!enabled()) return;
    Slot(section, name).push_back(value);
}

nlohmann::json SessionReport::Document() { return State().document; }

bool SessionReport::Write(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot create " + temp.string());
        // Texts the game did not make (names from content) may hold invalid UTF-8: replace it.
        out << State().document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Buffered output may fail only when it reaches the disk, so it is flushed before the
        // stream is tested.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp);
            return fail("cannot write " + temp.string());
        }
    }
    std::error_code ec;
    // The stream closed at the end of the block above, so the temporary file is complete before it
    // takes the final name.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp);
        return fail("cannot move the report to " + path.string() + ": " + ec.message());
    }
    return true;
}
