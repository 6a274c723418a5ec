/*
 * Judges one scenario check at a time against the JSON reports of the sessions that were run.
 * Evaluate looks the check's path up in the first report with Find, then hands the value to
 * Matches, Same or Compare according to the operator; Same also reads the second report. Find
 * returns a pointer either into the stored reports or into a scratch value the caller supplies, so
 * that scratch has to live as long as the pointer is used. A check that doesn't hold comes back as
 * a false outcome with a message saying where the values differ.
 */
#include "ReportCheck.h"

#include <cmath>
#include <sstream>

namespace {

// Keeps failure messages readable: JSON text longer than 300 bytes is cut there and marked with
// dots.
std::string Short(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return text;
}

// A list needs an equal item, a text needs a substring and an object needs the key: the list
// ["abc"] does not contain "ab", but the text "abc" does. Any other pairing counts as not
// contained, so "lacks" holds for it.
bool Contains(const nlohmann::json& haystack, const nlohmann::json& needle) {
    if (haystack.is_array()) {
        for (const auto& item : haystack)
            if (item == needle) return true;
        return false;
    }
    if (haystack.is_string() && needle.is_string())
        return haystack.get<std::string>().find(needle.get<std::string>()) != std::string::npos;
    if (haystack.is_object() && needle.is_string()) return haystack.contains(needle.get<std::string>());
    return false;
}

} // namespace

// Walks the path one step per turn of the loop, so "runs[-1].trace.length" takes the key runs, its
// last item, the key trace and then a size. An empty path gives the whole report. On failure the
// result is null and error says which step could not be taken; which counts from 0, while the
// message counts sessions from 1.
const nlohmann::json* ReportCheck::Find(const std::string& path, std::size_t which, std::string& error,
                                        nlohmann::json& scratch) const {
    if (which >= reports_.size()) {
        error = "there is no report of session " + std::to_string(which + 1);
        return nullptr;
    }
    const nlohmann::json* at = &reports_[which];
    // The part of the path already taken, kept so that an error can name the step that failed.
    std::string walked;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') ++i;
        if (path[i] == '[') {
            const auto close = path.find(']', i);
            if (close == std::string::npos) {
                error = "\"" + path + "\" has an unclosed [";
                return nullptr;
            }
            long index = std::stol(path.substr(i + 1, close - i - 1));
            if (!at->is_array()) {
                error = walked + " is not a list but " + Short(*at);
                return nullptr;
            }
            const long size = static_cast<long>(at->size());
            // A negative index counts from the end: in a list of 4, -1 becomes 3, while -5 becomes
            // -1 and is refused below.
            if (index < 0) index += size;
            walked += path.substr(i, close - i + 1);
            if (index < 0 || index >= size) {
                error = walked + " is past the end: the list holds " + std::to_string(size);
                return nullptr;
            }
            at = &(*at)[static_cast<std::size_t>(index)];
            i = close + 1;
            continue;
        }
        const auto end = path.find_first_of(".[", i);
        const std::string key = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
        walked += (walked.empty() ? "" : ".") + key;
        i = end == std::string::npos ? path.size() : end;
        // On a list, text or object, "length" means its size and hides an object's own key of that
        // name. The number isn't stored in the report, so it goes into scratch for the returned
        // pointer to refer to.
        if (key == "length" && (at->is_array() || at->is_string() || at->is_object())) {
            scratch = at->is_string() ? at->get<std::string>().size() : at->size();
            at = &scratch;
            continue;
        }
        if (!at->is_object() || !at->contains(key)) {
            error = "the report has no " + walked;
            return nullptr;
        }
        at = &(*at)[key];
    }
    return at;
}

// Names the run a path lies in, to be appended to a message: "runs[2].trace[5]" is cut to
// "runs[2]" and looked up in the first report. Paths that don't start at a run give an empty text.
std::string ReportCheck::RunContext(const std::string& path) const {
    if (path.rfind("runs[", 0) != 0 || reports_.empty()) return {};
    const std::string head = path.substr(0, path.find(']') + 1);
    std::string error;
    nlohmann::json scratch;
    const nlohmann::json* run = Find(head, 0, error, scratch);
    if (run == nullptr || !run->is_object()) return {};
    std::ostringstream out;
    out << " (" << head << ": frames " << run->value("startFrame", -1) << ".." << run->value("endFrame", -1) << ", "
        << run->value("mode", "?") << ", ended " << run->value("ended", "?") << ")";
    return out.str();
}

CheckOutcome ReportCheck::Evaluate(const ScenarioCheck& check) const {
    std::string error;
    // Declared here because found may point into it for as long as the comparison runs.
    nlohmann::json scratch;
    const nlohmann::json* found = Find(check.path, 0, error, scratch);
    if (found == nullptr) return {false, error + RunContext(check.path)};
    if (check.op == "matches") return Matches(check, *found);
    if (check.op == "same") return Same(check, *found);
    return Compare(check, *found);
}

// The check's value must not be empty, as its first character decides how it is read: "@" starts a
// path in the first report, anything else is parsed as JSON.
CheckOutcome ReportCheck::Compare(const ScenarioCheck& check, const nlohmann::json& found) const {
    nlohmann::json expected;
    if (check.value.front() == '@') {
        // Another value of the same report.
        std::string error;
        nlohmann::json scratch;
        const nlohmann::json* other = Find(check.value.substr(1), 0, error, scratch);
        if (other == nullptr) return {false, error};
        // Copied, since other may point into the scratch value that ends with this block.
        expected = *other;
    } else {
        try {
            expected = nlohmann::json::parse(check.value);
        } catch (const nlohmann::json::exception&) {
            return {false, "the value " + check.value + " is not JSON (a text needs quotes)"};
        }
    }
    bool ok = false;
    const std::string& op = check.op;
    if (op == "agrees") {
        // Two objects of lists: where both have a key, one list begins the other.
        if (!found.is_object() || !expected.is_object()) return {false, "agrees compares two objects of lists"};
        int shared = 0;
        for (const auto& [key, list] : found.items()) {
            if (!expected.contains(key)) continue;
            ++shared;
            const nlohmann::json& other = expected[key];
            // Only the common length is compared: [1,2,3] agrees with [1,2], but not with [1,5].
            const std::size_t n = std::min(list.size(), other.size());
            for (std::size_t i = 0; i < n; ++i)
                if (list[i] != other[i])
                    return {false, check.path + "." + key + "[" + std::to_string(i) + "] is " + Short(list[i]) + " but " +
                                       check.value.substr(1) + "." + key + "[" + std::to_string(i) + "] is " +
                                       Short(other[i]) + RunContext(check.path)};
        }
        // Without a shared key nothing was compared, and that must not pass as agreement.
        if (shared == 0) return {false, check.path + " and " + check.value + " share no key" + RunContext(check.path)};
        return {true, {}};
    }
    if (op == "contains" || op == "lacks") {
        // "lacks" is the same test with its result turned round.
        ok = Contains(found, expected) == (op == "contains");
    } else if (found.is_number() && expected.is_number()) {
        const double a = found.get<double>();
        const double b = expected.get<double>();
        ok = op == "==" ? a == b : op == "!=" ? a != b : op == ">" ? a > b : op == ">=" ? a >= b : op == "<" ? a < b : a <= b;
    } else if (op == "==" || op == "!=") {
        ok = (found == expected) == (op == "==");
    } else {
        return {false, check.path + " is " + Short(found) + ", which cannot be ordered against " + check.value +
                           RunContext(check.path)};
    }
    if (ok) return {true, {}};
    std::string detail = check.path + " is " + Short(found);
    if (check.value.front() == '@') detail += " and " + check.value.substr(1) + " is " + Short(expected);
    return {false, detail + RunContext(check.path)};
}

// Compares two traces by replay time. The code reads a sample as frame, time and three
// coordinates, at indices 0 to 4; found is the watched trace and the path in the check's value
// gives the live one.
CheckOutcome ReportCheck::Matches(const ScenarioCheck& check, const nlohmann::json& found) const {
    // "OTHER within D"
    std::istringstream in(check.value);
    std::string other, within;
    double tolerance = 0;
    in >> other >> within >> tolerance;
    // A tolerance that is missing or unreadable leaves no positive number and is refused here too.
    if (other.empty() || within != "within" || !(tolerance > 0))
        return {false, "write it as: check A matches B within METRES"};
    std::string error;
    nlohmann::json scratch;
    const nlohmann::json* live = Find(other, 0, error, scratch);
    if (live == nullptr) return {false, error};
    if (!live->is_array() || !found.is_array() || live->empty())
        return {false, other + " and " + check.path + " must be lists of samples, and " + other + " not empty"};
    if (found.empty()) return {false, check.path + " holds no sample"};
    // Samples from before the watched trace begins (the clock's first frame plays nothing yet)
    // cannot be compared; every later one must lie within the watched trace. The watched run
    // steps whole frames while the live run's samples fall where its clock was (slowed by the
    // lesson, for one), so the watched pose at a sample's time is read on from the frame before.
    const auto time = [](const nlohmann::json& s) { return s[1].get<double>(); };
    const double begins = time(found[0]) - 1e-3;
    // Kept from one live sample to the next and only moved forward, so both lists must be in time
    // order.
    std::size_t j = 0;
    int compared = 0;
    for (const auto& sample : *live) {
        const double t = sample[1].get<double>();
        if (t < begins) continue;
        ++compared;
        while (j + 1 < found.size() && time(found[j + 1]) <= t) ++j;
        const bool last = j + 1 >= found.size();
        // Past the last watched sample, up to one sixtieth of a second is still bridged by reading
        // on; a longer gap fails.
        if (last && t - time(found[j]) > 1.0 / 60) {
            std::ostringstream out;
            out << check.path << " has no sample at replay time " << t << " (" << other << " has it at frame "
                << sample[0] << ")";
            return {false, out.str()};
        }
        const auto& mine = found[j];
        // On from the watched frame at or before the sample along the motion that led to it
        // (playback moves in straight lines between recorded samples; the frame after may
        // already lie past the recording's end).
        const nlohmann::json& before = found[j > 0 ? j - 1 : j];
        const double span = time(mine) - time(before);
        // With watched samples at 1.00 s and 1.02 s and a live one at 1.03 s, f is 0.5, so a
        // coordinate going from 2.0 to 2.2 is read on to 2.3. At the first watched sample the span
        // is 0 and its pose is used as it stands.
        const double f = span > 0 ? (t - time(mine)) / span : 0.0;
        const auto at = [&](int axis) {
            const double a = mine[axis].get<double>();
            return a + (a - before[axis].get<double>()) * f;
        };
        const double dx = at(2) - sample[2].get<double>();
        const double dy = at(3) - sample[3].get<double>();
        const double dz = at(4) - sample[4].get<double>();
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > tolerance) {
            std::ostringstream out;
            out << "at replay time " << t << " (frame " << mine[0] << " of " << check.path << ", frame " << sample[0]
                << " of " << other << ") the skater is " << d << " m from the live run: " << Short(mine) << " vs "
                << Short(sample);
            return {false, out.str()};
        }
    }
    // A comparison that skipped every live sample is a failure, not a pass.
    if (compared == 0) return {false, check.path + " begins after every sample of " + other};
    return {true, {}};
}

// The value is a path into the second session's report, and found comes from the first.
CheckOutcome ReportCheck::Same(const ScenarioCheck& check, const nlohmann::json& found) const {
    std::string error;
    nlohmann::json scratch;
    const nlohmann::json* second = Find(check.value, 1, error, scratch);
    if (second == nullptr) return {false, error};
    if (found == *second) return {true, {}};
    if (found.is_array() && second->is_array()) {
        // Looks for the first differing item; if the common part is equal, the lists differ only
        // in length and the sizes are reported instead.
        for (std::size_t i = 0; i < std::min(found.size(), second->size()); ++i) {
            if (found[i] == (*second)[i]) continue;
            std::ostringstream out;
            out << "the sessions part at " << check.path << "[" << i << "]";
            if (found[i].is_object() && found[i].contains("frame")) out << ", frame " << found[i]["frame"];
            out << ": " << Short(found[i]) << " vs " << Short((*second)[i]);
            return {false, out.str()};
        }
        return {false, "the sessions hold " + std::to_string(found.size()) + " and " + std::to_string(second->size()) +
                           " items at " + check.path};
    }
    return {false, "the sessions part: " + Short(found) + " vs " + Short(*second)};
}
