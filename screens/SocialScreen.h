#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "replay/BaseReplay.h"
#include "ui/UIScreen.h"

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine
class BoardSkin;
class Costume;
class DownloadCache;
class SkaterReplay;
class YesNoDialog;

/// The shared-replay viewer, the front end's root screen 3. A "replay" deep link opens it with
/// the replay's id: it fetches only the replay file's header (bytes 0 to 103) through the
/// "replays" download cache, shows the run's distance, theme, rider and board, and offers to
/// watch the run or race it as a ghost; only then is the whole file downloaded. Every failure
/// ends in a dialog whose answer goes back to the home menu.
class SocialScreen : public engine::Serializable<SocialScreen, UIScreen> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// Entries the replays cache keeps (least recently used go first).
    static constexpr int kCacheCapacity = 10;

    /// The preview rider and board (scene references).
    engine::Ref<Costume> costume;
    engine::Ref<BoardSkin> board;

    engine::Ref<engine::GameObject> loadingObj, loadedObj, loadingFeedbackObj;
    engine::Ref<engine::Text> loadingFeedbackText, distanceText, themeText;
    /// The replay shown: its header, then the whole file.
    std::shared_ptr<SkaterReplay> replay;
    std::optional<std::string> dataURL;
    std::optional<std::string> replay_id;

    /// A viewer is on screen.
    static inline bool bActive = false;
    /// Work for the viewer's next frame (the link that opened it).
    static inline std::function<void(SocialScreen&)> onLoad;
    /// The game's own store page, opened by the update answers; empty: nothing opens.
    static inline std::string storePageAddress;

    /// The "replays" cache (files folder, `kCacheCapacity` entries, plain), made on first use.
    [[nodiscard]] static DownloadCache& replayFilesCache();
    /// Registers the deep-link command "replay" (once per process).
    static void RegisterDeeplinkHandlers();
    /// The "replay" link: the viewer opens (leaving a level for the home scene) and shows `id`.
    static void OpenReplayLink(const std::string& id);
    /// Hands the game's store page to the platform to open; nothing without an address.
    static void GoToStore();
    /// The share sheet with `subject` and `messageFormat` where every "{0}" stands for `linkURL`.
    static void GenerateAndShareLink(const std::string& linkURL, const std::string& subject,
                                     const std::string& messageFormat, const engine::Transform* origin,
                                     const std::string& imagePath);

    void FetchReplayMetaThenShowInfo(const std::string& id);
    void DownloadFullReplay(std::function<void()> onDownloaded);
    void ReplayMode();
    void ChallengeMode();
    void GoBack();
    void ShowErrorMsg(BaseReplay::Error error);

    void SetLoading();
    void SetLoadingFeedback(const std::string& text);
    void SetLoaded();
    void UpdateState();
    void OffsetBoard();
    void Clear();

    /// Forgets the cache object and the queued link (tests: a new process).
    static void Reset();

protected:
    void Awake() override;
    void Enabled() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Ends a fetch in an error dialog: panels off, the dialog, the replay cleared.
    void Fail(BaseReplay::Error error);
    /// Starts the level with the downloaded replay watched or raced.
    void Play(bool challenge);

    std::shared_ptr<YesNoDialog> yesNoDialog_;
    /// Answers of a fetch that arrive after the screen went away, or after a newer fetch
    /// started, are dropped.
    int fetchSerial_ = 0;
};
