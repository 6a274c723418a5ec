#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// Named messages posted from any thread, delivered on the main thread in a later frame.
class MessageQueue {
public:
    /// Thread-safe. `frame` is the frame count when posting; delivery waits for a later frame.
    void Post(std::string objectName, std::string method, std::string text, int frame);
    /// Thread-safe: `work` runs on the main thread at the delivery of a later frame.
    void Post(std::function<void()> work, int frame);
    /// Main thread: delivers what was posted before `frame`, in posting order: each message to
    /// the first active object of its name (every component of it that handles the method;
    /// unknown objects drop the message), each piece of work by running it.
    void Deliver(int frame);

private:
    struct Message {
        std::string objectName, method, text;
        std::function<void()> work;
        int frame;
    };
    std::mutex mutex_;
    std::vector<Message> queue_;
};

/// Posts `method(text)` to the object named `objectName`; callable from any thread while an
/// `Engine` exists. Delivered at the start of a later frame (after the input poll).
void PostMessage(std::string objectName, std::string method, std::string text = {});
/// Runs `work` on the main thread at the start of a later frame; callable from any thread while
/// an `Engine` exists, delivered in order with the messages.
void RunOnMainThread(std::function<void()> work);

} // namespace engine
