#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {

class InputState;

/// The named axes and virtual buttons of the project's input settings
/// (content/ProjectSettings/Input.json). Several entries may share a name; the name then reads
/// the entry of largest magnitude, and its button is held while any entry's button is.
class InputAxes {
public:
    /// One entry of the settings.
    struct Axis {
        enum class Kind {
            Keys,     ///< "key": the buttons drive it, smoothed by sensitivity and gravity
            Mouse,    ///< "mouse": axis 0 x movement, 1 y movement, 2 wheel (pixels or steps × sensitivity)
            Joystick, ///< "joystick": a joystick axis (see InputState::kJoystickAxes), dead zone applied
        };
        std::string name;
        Kind kind = Kind::Keys;
        KeyCode negativeButton = KeyCode::None, positiveButton = KeyCode::None;
        KeyCode altNegativeButton = KeyCode::None, altPositiveButton = KeyCode::None;
        /// Units per second back to 0 once no button is held (keys).
        float gravity = 0.0f;
        /// Keys: values below it read 0. Joysticks: deflections below it read 0 and the rest is
        /// rescaled so the value still runs from 0 to 1.
        float dead = 0.0f;
        /// Keys: units per second towards the target. Mouse and joysticks: a factor (`GetAxis` only
        /// for joysticks).
        float sensitivity = 1.0f;
        /// Keys: a press against the current direction jumps to 0 first.
        bool snap = false;
        bool invert = false;
        /// The joystick or mouse axis number.
        int axis = 0;
        /// Joystick slot, 1-based; 0 reads every joystick.
        int joyNum = 0;
    };

    InputAxes() = default;
    explicit InputAxes(std::vector<Axis> axes);

    /// Reads the settings' JSON ({"axes": [ {...}, ... ]}); throws std::runtime_error naming
    /// `origin` and the entry on a malformed document, an unknown key name or a bad type.
    [[nodiscard]] static std::vector<Axis> Parse(std::string_view json, std::string_view origin = "input settings");
    /// Reads a settings file; throws std::runtime_error when it cannot be read or parsed.
    [[nodiscard]] static std::vector<Axis> Load(const std::filesystem::path& file);
    /// The project's settings: "ProjectSettings/Input" under the resource root.
    [[nodiscard]] static std::vector<Axis> LoadProjectSettings();

    /// Advances the smoothed values by `deltaTime` unscaled seconds from this frame's devices.
    /// Keeps `state` for the queries until the next call.
    void Update(const InputState& state, float deltaTime);

    /// Smoothed value. Throws std::invalid_argument for a name the settings lack.
    [[nodiscard]] float GetAxis(std::string_view name) const;
    /// Unsmoothed value: -1, 0 or 1 for keys; dead zone and inversion applied for joysticks.
    [[nodiscard]] float GetAxisRaw(std::string_view name) const;
    /// A button of the name held, pressed this frame, released this frame. Throw like GetAxis.
    [[nodiscard]] bool GetButton(std::string_view name) const;
    [[nodiscard]] bool GetButtonDown(std::string_view name) const;
    [[nodiscard]] bool GetButtonUp(std::string_view name) const;
    [[nodiscard]] bool Has(std::string_view name) const { return byName_.find(name) != byName_.end(); }
    [[nodiscard]] const std::vector<Axis>& axes() const { return axes_; }

private:
    const std::vector<std::size_t>& Entries(std::string_view name, const char* what) const;
    [[nodiscard]] float Raw(std::size_t entry) const;
    template <class Read>
    float Strongest(std::string_view name, Read&& read) const;
    bool AnyButton(std::string_view name, bool (InputState::*test)(KeyCode) const) const;

    std::vector<Axis> axes_;
    std::vector<float> smoothed_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> byName_;
    const InputState* state_ = nullptr;
};

} // namespace engine
