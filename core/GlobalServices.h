#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// An intent as `Global` hands it to the platform: what the phone's activity is asked to start.
struct GlobalIntent {
    std::string action;
    std::string category;
    /// The platform's intent flag bits (0x80000 new document, 0x1 read permission on a content
    /// address).
    int flags = 0;
    /// The MIME type; empty for none.
    std::string type;
    /// String extras in the order they were put.
    std::vector<std::pair<std::string, std::string>> extras;
    /// A file to put as the extra "android.intent.extra.STREAM", as the content address the
    /// platform's file provider gives for it under the authority "<package>.provider"; empty for
    /// none.
    std::string streamFile;
    /// Wrap the intent in a chooser without a title before starting it.
    bool chooser = false;
};

/// What `Global` asks of the platform stand-in and of two neighbouring services. The platform
/// layer and those services fill the entries at start-up; an empty entry means "not there" and
/// `Global` then does what a desktop without that service would: no television, no spinner, no
/// activity to start, nothing to flush or arm.
struct GlobalServices {
    /// Whether the current user-interface mode is the television mode (the activity's
    /// "UI_MODE_SERVICE" answering "getCurrentModeType" with "UI_MODE_TYPE_TELEVISION").
    std::function<bool()> isTelevision;
    /// Starts the intent from the current activity (`Activity.current`, `Context.startActivity`).
    /// A failing platform call throws; `Global` lets it through to its caller.
    std::function<void(const GlobalIntent&)> startActivity;
    /// Switches the platform's activity spinner on (true) or off (false).
    std::function<void(bool shown)> showActivitySpinner;
    /// Chooses the small spinner style (at the application component's creation).
    std::function<void()> useSmallActivitySpinner;
    /// `Analytics.Flush`: dispatches pending analytics hits (application pause and quit).
    std::function<void()> flushAnalytics;
    /// `DeepLinks.ResumeApplication`: arms the next check for a pending deep link (application
    /// resume and a new intent).
    std::function<void()> resumeDeepLinks;
};
