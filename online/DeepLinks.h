#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

/// Links in the game's own scheme ("zorbiskater://<command>/<path>?<arguments>") that the
/// platform's launch intent carries, handed to the handler registered for the command.
///
/// A link comes from outside the game (a web page, another app, the command line): it is read
/// strictly, its text is only ever passed to a handler as data, and a link that does not parse
/// is ignored. Main thread only.
class DeepLinks {
public:
    using Arguments = std::map<std::string, std::string>;
    using Handler = std::function<void(const std::string& path, const std::optional<Arguments>& arguments)>;

    /// One parsed link. Path and argument texts are as they stand in the link (percent-escapes
    /// are not decoded).
    struct Link {
        std::string scheme;
        std::string command;
        std::string path;
        std::optional<Arguments> arguments;
    };

    /// The longest link that is read at all (bytes).
    static constexpr std::size_t kMaxLinkLength = 2048;

    /// The game's link scheme; empty until the title screen sets it ("zorbiskater").
    static inline std::string deeplinkProtocol;
    /// Game time (s) when the last link was taken; -1 before the first.
    static inline float lastDeeplinkTimestamp = -1.0f;
    /// The next `DoDeepPendingDeeplinks` does its work.
    static inline bool bWaitingToCheckForDeeplinks = true;

    /// Told the link's text when the launch intent carries a link in the game's scheme that does
    /// not parse or names a command without a handler (the start-up shows a toast); the link
    /// itself changes nothing. Empty: such links are dropped silently.
    static inline std::function<void(const std::string& link)> onRejected;

    /// Registers the handler of `command`; a command that already has one throws
    /// std::logic_error (each command is registered once per process).
    static void RegisterDeeplinkHandler(const std::string& command, Handler handler);
    /// Arms the next check (the app came back to the foreground, or a new intent arrived).
    static void ResumeApplication();
    /// The per-frame check: when armed, takes the launch intent's link once per intent and
    /// runs it. Without a platform it only disarms.
    static void DoDeepPendingDeeplinks();
    /// Runs the handler of `command` with (path, arguments); an unregistered command does nothing.
    static void ExecuteDeeplink(const std::string& command, const std::string& path,
                                const std::optional<Arguments>& arguments);
    /// The text after "?" cut at every "=", "&" and ";" into key/value pairs. An odd number of
    /// tokens, or a key given twice, gives none.
    [[nodiscard]] static std::optional<Arguments> GetQueryArguments(const std::string& query);
    /// Reads a link; none when it is not a well-formed hierarchical address (see DeepLinks.cpp).
    /// The scheme is not checked against `deeplinkProtocol` here.
    [[nodiscard]] static std::optional<Link> Parse(const std::string& link);

    /// Forgets handlers and state (tests: a new process).
    static void Reset();
};
