#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// Named messages posted from any thread, delivered on the main thread in a later frame.
class MessageQueue {
public:
    /// Thread-safe. `frame` is the frame count when posting; delivery waits for a later frame.
    void Post(std::string objectName, std::string method, std::string text, int frame);
    /// Main thread: delivers what was posted before `frame` to the first active object of each
    /// name (every component of it that handles the method). Unknown objects drop the message.
    void Deliver(int frame);

private:
    struct Message {
        std::string objectName, method, text;
        int frame;
    };
    std::mutex mutex_;
    std::vector<Message> queue_;
};

/// Posts `method(text)` to the object named `objectName`; callable from any thread while an
/// `Engine` exists. Delivered at the start of a later frame (after the input poll).
void PostMessage(std::string objectName, std::string method, std::string text = {});

} // namespace engine
