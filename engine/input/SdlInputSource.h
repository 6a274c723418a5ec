#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/input/InputSource.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

/// Input from SDL: keyboard, mouse, touch and game controllers (the game-controller API, so
/// every pad reads with the same button and axis layout). Controllers are keyed by their
/// instance id: the "added" event carries a device index, the "removed" one an instance id.
///
/// `Poll` takes only the input events (keys, mouse, joysticks, controllers, touches) off SDL's
/// queue and leaves window and quit events for the window's own loop. A window loop that takes
/// events itself must hand the input events it takes to `Translate`.
///
/// Controller buttons: A 0, B 1, X 2, Y 3, left shoulder 4, right shoulder 5, back 6, start 7
/// (also the menu key), left stick 8, right stick 9, guide 10. The pad's arrows drive axes 4
/// (right +1) and 5 (down +1). Axis values in [-1, 1], sticks down positive. Positions are in
/// the drawable's pixels (as `Screen` reports its size), y up.
class SdlInputSource final : public InputSource {
public:
    /// Starts SDL's event and controller parts and loads controller mappings: SDL's own,
    /// SDL_GAMECONTROLLERCONFIG, and `mappingsFile` when it exists. Without them it reports no
    /// controllers; it never throws for a missing device.
    explicit SdlInputSource(const std::filesystem::path& mappingsFile = {});
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Poll(std::vector<InputEvent>& out, int frame, double time) override;
    /// Appends what one SDL event means; ignores events that are not input.
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);

private:
    void PadArrow(std::int64_t id, int button, bool down, std::vector<InputEvent>& out);
    /// Window points to screen pixels (y up): the window's size in points and in pixels, or
    /// `Screen`'s size for both when the event names no window SDL knows.
    struct Frame {
        float scaleX = 1, scaleY = 1, height = 0, pixelWidth = 0;
    };
    [[nodiscard]] static Frame WindowFrame(std::uint32_t windowId);

    std::map<std::int64_t, _SDL_GameController*> controllers_;
    std::map<std::int64_t, std::uint8_t> padArrows_; // bits: up, down, left, right
    std::map<std::int64_t, std::int64_t> fingers_;   // SDL finger id -> our touch id
    std::int64_t nextFinger_ = 0;
    bool started_ = false;
};

} // namespace engine
