/*
 * Reads axis settings from JSON and turns raw input into named axis values and virtual buttons.
 * Parse checks the entries, and the constructor groups their indices by name, so one name can
 * combine several devices. Update is meant to run each frame before the reads: it keeps a pointer
 * to the input state and moves the smoothed value of each key entry. Mouse and joystick entries
 * are not smoothed but computed from that state when read, so the state must outlive the reads.
 */
#include "engine/input/InputAxes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/input/InputState.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Steps towards the target without passing it. From 0 to 1 with a step of 0.3 it gives 0.3, 0.6,
// 0.9 and then exactly 1. The step must not be negative.
float MoveTowards(float current, float target, float maxStep) {
    if (std::abs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

InputAxes::Axis ParseAxis(const Json& j, std::size_t index, std::string_view origin) {
    // Builds the error but does not throw it, so each check below shows its own throw.
    auto fail = [&](const std::string& why) {
        return std::runtime_error(std::string(origin) + ": axis " + std::to_string(index) + ": " + why);
    };
    if (!j.is_object()) throw fail("is not an object");
    InputAxes::Axis a;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        throw fail("needs a \"name\"");
    a.name = j["name"].get<std::string>();
    // A missing field or an empty name leaves the default in place; a name that KeyFromName does
    // not know is an error.
    auto key = [&](const char* field, KeyCode& out) {
        if (!j.contains(field)) return;
        if (!j[field].is_string()) throw fail(std::string("\"") + field + "\" must be a key name");
        const std::string name = j[field].get<std::string>();
        if (name.empty()) return;
        auto code = KeyFromName(name);
        if (!code) throw fail("unknown key \"" + name + "\"");
        out = *code;
    };
    key("negativeButton", a.negativeButton);
    key("positiveButton", a.positiveButton);
    key("altNegativeButton", a.altNegativeButton);
    key("altPositiveButton", a.altPositiveButton);
    auto number = [&](const char* field, float& out) {
        if (!j.contains(field)) return;
        if (!j[field].is_number()) throw fail(std::string("\"") + field + "\" must be a number");
        out = j[field].get<float>();
        // Negative values are refused because gravity and sensitivity become step sizes in Update,
        // where a negative step would move the value away from its target.
        if (!std::isfinite(out) || out < 0) throw fail(std::string("\"") + field + "\" must be 0 or more");
    };
    number("gravity", a.gravity);
    number("dead", a.dead);
    number("sensitivity", a.sensitivity);
    // Keeps 1 - dead above zero, as Raw divides by it for joysticks.
    if (a.dead >= 1.0f) throw fail("\"dead\" must be below 1");
    auto flag = [&](const char* field, bool& out) {
        if (!j.contains(field)) return;
        if (!j[field].is_boolean()) throw fail(std::string("\"") + field + "\" must be true or false");
        out = j[field].get<bool>();
    };
    flag("snap", a.snap);
    flag("invert", a.invert);
    // The kind has to be settled before "axis" is read, since it decides the highest index allowed
    // there.
    const std::string type = j.value("type", std::string("key"));
    if (type == "key") a.kind = InputAxes::Axis::Kind::Keys;
    else if (type == "mouse") a.kind = InputAxes::Axis::Kind::Mouse;
    else if (type == "joystick") a.kind = InputAxes::Axis::Kind::Joystick;
    else throw fail("\"type\" must be \"key\", \"mouse\" or \"joystick\", not \"" + type + "\"");
    auto integer = [&](const char* field, int& out, int max) {
        if (!j.contains(field)) return;
        if (!j[field].is_number_integer() || j[field].get<int>() < 0 || j[field].get<int>() > max)
            throw fail(std::string("\"") + field + "\" must be a whole number from 0 to " + std::to_string(max));
        out = j[field].get<int>();
    };
    integer("axis", a.axis, a.kind == InputAxes::Axis::Kind::Mouse ? 2 : InputState::kJoystickAxes - 1);
    integer("joyNum", a.joyNum, 16);
    return a;
}

} // namespace

// smoothed_ takes its size from the member axes_, not from the parameter, which has been moved
// from. This needs axes_ to be declared before smoothed_.
InputAxes::InputAxes(std::vector<Axis> axes) : axes_(std::move(axes)), smoothed_(axes_.size(), 0.0f) {
    // Indices are stored in settings order. They also address smoothed_, so the two vectors must
    // stay the same length.
    for (std::size_t i = 0; i < axes_.size(); ++i) byName_[axes_[i].name].push_back(i);
}

std::vector<InputAxes::Axis> InputAxes::Parse(std::string_view json, std::string_view origin) {
    // With exceptions turned off, malformed text gives a discarded value, which is reported below
    // with the name of its origin.
    const Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error(std::string(origin) + ": not valid JSON");
    if (!doc.is_object() || !doc.contains("axes") || !doc["axes"].is_array())
        throw std::runtime_error(std::string(origin) + ": needs an \"axes\" array");
    std::vector<Axis> axes;
    for (std::size_t i = 0; i < doc["axes"].size(); ++i) axes.push_back(ParseAxis(doc["axes"][i], i, origin));
    return axes;
}

std::vector<InputAxes::Axis> InputAxes::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

std::vector<InputAxes::Axis> InputAxes::LoadProjectSettings() {
    return Load(Resources::FileFor("ProjectSettings/Input", ".json"));
}

void InputAxes::Update(const InputState& state, float deltaTime) {
    state_ = &state;
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const Axis& a = axes_[i];
        if (a.kind != Axis::Kind::Keys) continue;
        float& value = smoothed_[i];
        // Raw has already applied the inversion, so the smoothed value carries its final sign.
        const float target = Raw(i);
        if (target != 0.0f) {
            // On a reversal, snap drops the old value first: from -0.6 towards 1, the climb starts
            // at 0 instead of crossing the negative part.
            if (a.snap && value != 0.0f && (value > 0) != (target > 0)) value = 0.0f;
            // With sensitivity 3 and a frame of 0.1 s the value moves by 0.3.
            value = MoveTowards(value, target, a.sensitivity * deltaTime);
        } else {
            // Reached when no key is held and also when opposite keys cancel out; gravity sets the
            // speed of the return to 0.
            value = MoveTowards(value, 0.0f, a.gravity * deltaTime);
        }
    }
}

// The current value of one entry without smoothing. It needs state_ to be set: Update sets it
// first, and Strongest checks it before reading.
float InputAxes::Raw(std::size_t entry) const {
    const Axis& a = axes_[entry];
    float v = 0.0f;
    switch (a.kind) {
    case Axis::Kind::Keys: {
        auto held = [&](KeyCode k) { return k != KeyCode::None && state_->KeyHeld(k); };
        // The main and the alternative key count once together, so holding both still gives 1.
        if (held(a.positiveButton) || held(a.altPositiveButton)) v += 1.0f;
        if (held(a.negativeButton) || held(a.altNegativeButton)) v -= 1.0f;
        break;
    }
    case Axis::Kind::Mouse:
        // Index 0 is horizontal movement, 1 vertical and anything else the wheel. Sensitivity is
        // applied here, so GetAxisRaw includes it for the mouse, and the result is not limited to
        // 1.
        v = (a.axis == 0 ? state_->mouseDelta().x : a.axis == 1 ? state_->mouseDelta().y : state_->mouseScrollDelta().y) *
            a.sensitivity;
        break;
    case Axis::Kind::Joystick: {
        const float x = state_->JoystickAxis(a.joyNum, a.axis);
        const float m = std::abs(x);
        // The range beyond the dead zone is stretched to start at 0, which avoids a jump at its
        // edge. With dead 0.2, a reading of -0.6 gives 0.4 / 0.8 = 0.5, and copysign makes it
        // -0.5.
        v = m <= a.dead ? 0.0f : std::copysign(std::min(1.0f, (m - a.dead) / (1.0f - a.dead)), x);
        break;
    }
    }
    return a.invert ? -v : v;
}

const std::vector<std::size_t>& InputAxes::Entries(std::string_view name, const char* what) const {
    auto it = byName_.find(name);
    if (it == byName_.end())
        throw std::invalid_argument(std::string("Input ") + what + " " + std::string(name) + " is not set up");
    return it->second;
}

// Picks the entry furthest from 0 and keeps its sign: 0.4 and -0.7 give -0.7, and on a tie the
// earlier entry wins. An unknown name throws even before the first Update, while a known one then
// reads 0.
template <class Read>
float InputAxes::Strongest(std::string_view name, Read&& read) const {
    float best = 0.0f;
    for (std::size_t i : Entries(name, "axis")) {
        const float v = state_ ? read(i) : 0.0f;
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

float InputAxes::GetAxis(std::string_view name) const {
    return Strongest(name, [&](std::size_t i) {
        const Axis& a = axes_[i];
        switch (a.kind) {
        // The dead zone hides small values from the reader only; smoothed_ itself keeps moving
        // through them.
        case Axis::Kind::Keys: return std::abs(smoothed_[i]) < a.dead ? 0.0f : smoothed_[i];
        // Joystick sensitivity comes in here and not in Raw, so GetAxisRaw leaves it out.
        case Axis::Kind::Joystick: return Raw(i) * a.sensitivity;
        case Axis::Kind::Mouse: break;
        }
        return Raw(i);
    });
}

float InputAxes::GetAxisRaw(std::string_view name) const {
    return Strongest(name, [&](std::size_t i) { return Raw(i); });
}

// The test is a member function of InputState, so held, pressed and released share this loop.
// Negative and alternative keys count as well, whatever the kind of the entry.
bool InputAxes::AnyButton(std::string_view name, bool (InputState::*test)(KeyCode) const) const {
    // Looked up before the state check, so a wrong name is reported even when no state has arrived
    // yet.
    const auto& entries = Entries(name, "button");
    if (!state_) return false;
    for (std::size_t i : entries) {
        const Axis& a = axes_[i];
        for (KeyCode k : {a.positiveButton, a.negativeButton, a.altPositiveButton, a.altNegativeButton})
            if (k != KeyCode::None && (state_->*test)(k)) return true;
    }
    return false;
}

bool InputAxes::GetButton(std::string_view name) const { return AnyButton(name, &InputState::KeyHeld); }
bool InputAxes::GetButtonDown(std::string_view name) const { return AnyButton(name, &InputState::KeyDown); }
bool InputAxes::GetButtonUp(std::string_view name) const { return AnyButton(name, &InputState::KeyUp); }

} // namespace engine
