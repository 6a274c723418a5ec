#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class BriskoHttp;

/// One attempt at sharing a replay by link: the server-driven upload exchange. The submit
/// address (from the configuration) answers with a description of each later request: the
/// upload of the replay bytes, where to forward the upload's answer (the confirmation, which
/// carries the link), and optionally where to report a failed upload. The game holds no upload
/// address, method or header of its own.
///
/// Each step first marks the attempt done and clears that only after it started the next
/// request, so a failure or refusal ends the attempt while its dialog stays open. Main thread.
class ReplayShareExchange : public std::enable_shared_from_this<ReplayShareExchange> {
public:
    /// The end of an attempt the player is told about: the dialog's text, its button's
    /// translation key, and whether that button opens the game's store page.
    struct Failure {
        std::string message;
        std::string button = "popup.okay";
        bool opensStore = false;
    };
    /// The link the server gave, with the share sheet's subject and message format ("{0}" is
    /// the link).
    struct Link {
        std::string url;
        std::string subject = "Zorbi Skater";
        std::string body = "Check out my score in Zorbi Skater! {0}";
    };

    /// The whole replay file that is uploaded.
    std::vector<std::uint8_t> replay;
    /// MD5 of `replay`, as the submit address carries it.
    std::array<std::uint8_t, 16> replay_md5{};
    /// The server's first answer (null until it came, or when it was no object).
    nlohmann::json process;
    /// No request of the exchange is outstanding: the attempt has ended.
    bool done = true;
    /// Seconds the first request may take.
    int initTimeout = 20;

    /// Shown on the sharing overlay as the exchange moves on (translation keys).
    std::function<void(const std::string& key)> onProgress;
    std::function<void(const Failure&)> onFailure;
    std::function<void(const Link&)> onShared;

    explicit ReplayShareExchange(std::vector<std::uint8_t> replayFile);

    /// Asks the configuration for the submit address and runs the exchange from there.
    void Start();

    // The four steps, public so a test can drive one with a prepared answer.
    void onSubmitUriReady(const std::optional<std::string>& address);
    void onInit(BriskoHttp& http);
    void onUploaded(BriskoHttp& http);
    void onConfirmed(BriskoHttp& http);

    /// MD5 of `bytes`.
    [[nodiscard]] static std::array<std::uint8_t, 16> Md5(const std::vector<std::uint8_t>& bytes);

private:
    void Fail(Failure failure);
    void Progress(const char* key);
    /// Starts a request the server described; false (nothing sent) for a description that is no
    /// text or object.
    bool Send(const nlohmann::json& description, std::optional<std::vector<std::uint8_t>> body,
              const std::string& contentType, void (ReplayShareExchange::*handler)(BriskoHttp&));
};
