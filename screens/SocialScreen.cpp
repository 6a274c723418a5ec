/*
 * Shows a shared replay and starts it, in steps that wait on the network. A link stores its work
 * in the static onLoad, and Update of the open viewer runs it: fetch the address, fetch the
 * header, check it, fill the preview. Choosing to watch or race downloads the whole file, replaces
 * the header object in replay and loads the game scene. Each fetch takes a new fetchSerial_, and
 * its callbacks give up when the number has moved on. Failures pass through ShowErrorMsg and then
 * Clear.
 */
#include "screens/SocialScreen.h"

#include <fmt/format.h>

#include "core/Global.h"
#include "core/GameManager.h"
#include "core/SessionReport.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "online/BriskoMessages.h"
#include "online/CloudConfig.h"
#include "online/DeepLinks.h"
#include "online/DownloadCache.h"
#include "online/Translation.h"
#include "replay/SkaterReplay.h"
#include "replay/SkaterReplayManager.h"
#include "screens/ScreenChildren.h"
#include "services/Analytics.h"
#include "shop/BoardSkin.h"
#include "shop/Costume.h"
#include "ui/PopupDialog.h"
#include "ui/ScreenManagerMain.h"
#include "ui/YesNoDialog.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"

namespace {

// Holds the pointer in a function-local static, so Reset can drop the cache and the next
// replayFilesCache call builds a new one. References handed out before a Reset dangle after it.
std::unique_ptr<DownloadCache>& CacheSlot() {
    static std::unique_ptr<DownloadCache> cache;
    return cache;
}

// The theme of a header when it is one the game plays now; null for an index outside the set
// or a theme that is switched off.
const ThemeInfo* ActiveTheme(int index) {
    ThemeInfoSet* set = ThemeInfoSet::instance();
    // Negative values are refused before the cast to size_t below, where -1 would become a huge
    // index.
    if (set == nullptr || index < 0 || index >= static_cast<int>(set->data.size())) return nullptr;
    const ThemeInfo* theme = set->data[static_cast<std::size_t>(index)].get();
    return theme != nullptr && theme->active ? theme : nullptr;
}

void Report(std::string_view name, std::string_view value) { SessionReport::Append("share", name, value); }

} // namespace

// Only the two scene references are serialized; the panels and texts are found by path in Awake.
void SocialScreen::VisitFields(engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    engine::Field(v, "costume", costume);
    engine::Field(v, "board", board);
}

DownloadCache& SocialScreen::replayFilesCache() {
    auto& cache = CacheSlot();
    if (!cache) cache = std::make_unique<DownloadCache>("replays", false, kCacheCapacity, false);
    return *cache;
}

void SocialScreen::Reset() {
    CacheSlot().reset();
    onLoad = {};
    bActive = false;
}

void SocialScreen::RegisterDeeplinkHandlers() {
    DeepLinks::RegisterDeeplinkHandler(
        "replay", [](const std::string& path, const std::optional<DeepLinks::Arguments>&) { OpenReplayLink(path); });
}

void SocialScreen::OpenReplayLink(const std::string& id) {
    Report("links", "replay");
    // The id is copied because the work runs in a later Update, when the caller's string may be
    // gone. There is one slot, so a second link that arrives before then replaces the first.
    onLoad = [id](SocialScreen& screen) { screen.FetchReplayMetaThenShowInfo(id); };
    // An open viewer picks the work up in its own Update, so no screen or scene has to change.
    if (bActive) return;
    const std::string& scene = engine::SceneManager::Get().GetActiveScene().name();
    if (scene == "Level") {
        // Set before ToHome, so that the choice of screen is already in place when the home scene
        // comes up.
        ScreenManagerMain::SetOpeningTree({static_cast<int>(ScreenManagerMain::Screen::Social)});
        if (GameManager::instance != nullptr) GameManager::instance->ToHome();
    } else if (scene == "Home") {
        if (ScreenManagerMain::instance != nullptr)
            ScreenManagerMain::instance->Open(ScreenManagerMain::Screen::Social, -1);
    }
    // Elsewhere (the splash) the link waits in `onLoad` for the viewer.
}

void SocialScreen::GoToStore() {
    if (storePageAddress.empty() || !BriskoMessages::openUrl) return;
    BriskoMessages::openUrl(storePageAddress);
}

void SocialScreen::GenerateAndShareLink(const std::string& linkURL, const std::string& subject,
                                        const std::string& messageFormat, const engine::Transform* origin,
                                        const std::string& imagePath) {
    // The format comes from the server: "{0}" is replaced as text, nothing else in it is read.
    std::string text = messageFormat;
    // The search resumes behind the inserted link, so a "{0}" inside the link itself is not
    // replaced again, which could loop forever. With "Go {0}!" and the link "abcde", p is 3, the
    // text becomes "Go abcde!" and the search goes on from 8.
    for (std::size_t p = text.find("{0}"); p != std::string::npos; p = text.find("{0}", p + linkURL.size()))
        text.replace(p, 3, linkURL);
    Report("shared", text);
    Global::Share(origin, subject, text, imagePath);
}

void SocialScreen::Awake() {
    engine::Transform* self = &transform();
    loadingObj = ScreenChildren::Object(self, "Loading");
    loadedObj = ScreenChildren::Object(self, "Loaded");
    loadingFeedbackObj = ScreenChildren::Object(self, "Loading/Dialog/Text");
    loadingFeedbackText = ScreenChildren::TextAt(self, "Loading/Dialog/Text");
    distanceText = ScreenChildren::TextAt(self, "Loaded/Info/Distance/Text");
    themeText = ScreenChildren::TextAt(self, "Loaded/Info/Theme/Text");
    (void)ScreenChildren::OnClick(self, "Back", [this] { GoBack(); });
    (void)ScreenChildren::OnClick(self, "Loaded/Info/Options/ViewReplay", [this] { ReplayMode(); });
    (void)ScreenChildren::OnClick(self, "Loaded/Info/Options/Challenge", [this] { ChallengeMode(); });
    // The dialog sits beside the screen (or inside it); its two buttons answer 1 and 0.
    engine::GameObject* dialog = nullptr;
    if (engine::Transform* parent = self->parent()) dialog = ScreenChildren::Object(parent, "YesNoDialog");
    if (dialog == nullptr) dialog = ScreenChildren::Object(self, "YesNoDialog");
    if (dialog != nullptr) {
        engine::Transform* d = &dialog->transform();
        yesNoDialog_ = std::make_shared<YesNoDialog>(*d);
        auto* popup = dialog->GetComponent<PopupDialog>();
        // popup is null when the object has no PopupDialog; the handlers test the ref, so the
        // buttons then do nothing.
        engine::Ref<PopupDialog> ref(popup);
        (void)ScreenChildren::OnClick(d, "Dialog/Options/Confirm", [ref] {
            if (ref) ref->DismissWithResult(1);
        });
        (void)ScreenChildren::OnClick(d, "Dialog/Options/Dismiss", [ref] {
            if (ref) ref->Dismiss();
        });
        dialog->SetActive(false);
    }
    (void)replayFilesCache();
}

void SocialScreen::Enabled() {
    bActive = true;
    SetLoading();
}

void SocialScreen::OnDisable() {
    bActive = false;
    // Makes every answer still under way stale: a fetch that holds serial 5 finds 6 and returns
    // before it touches the cleared fields.
    ++fetchSerial_;
    Clear();
}

void SocialScreen::OnDestroy() {
    if (bActive) bActive = false;
}

void SocialScreen::Update() {
    // A link that arrives while the viewer is open shows its replay here.
    DeepLinks::DoDeepPendingDeeplinks();
    // Checked after the pending links are handled, so a link taken just now is shown in this same
    // frame.
    if (onLoad) {
        const auto work = std::move(onLoad);
        // Emptied before the work runs, so that it runs once and anything it queues itself is kept
        // for the next frame. A moved-from std::function has no guaranteed state, hence the
        // explicit reset.
        onLoad = {};
        work(*this);
    }
}

void SocialScreen::FetchReplayMetaThenShowInfo(const std::string& id) {
    EnableInteraction(false);
    SetLoading();
    // Has to follow SetLoading, which hides the feedback text.
    SetLoadingFeedback(Translation::Get("onlinereplays.gettingmeta"));
    replay_id = id;
    const int serial = ++fetchSerial_;
    engine::Ref<SocialScreen> self(this);
    CloudConfig::GetReplayFetchUri(id, [self, serial](std::optional<std::string> address) {
        if (!self || self->fetchSerial_ != serial) return;
        SocialScreen& screen = *self;
        screen.dataURL = address;
        if (!address || address->empty() || !screen.replay_id) {
            screen.EnableInteraction(true);
            screen.ShowErrorMsg(BaseReplay::Error::Unknown);
            screen.Clear();
            return;
        }
        // The last two numbers are the first and last byte, both included: a header of 104 bytes
        // is asked for as 0 to 103.
        replayFilesCache().FetchBytes(*screen.replay_id, *address, 0, SkaterReplay::GetHeaderLength() - 1,
                                      [self, serial](std::optional<std::vector<std::uint8_t>> bytes) {
            if (!self || self->fetchSerial_ != serial) return;
            SocialScreen& s = *self;
            if (!bytes) return s.Fail(BaseReplay::Error::Unknown);
            // Kept in a local until it has parsed and its theme is accepted, so replay never holds
            // a header that was refused.
            auto header = std::make_shared<SkaterReplay>();
            if (!header->LoadDataFromMemory(*bytes, true)) return s.Fail(header->GetError());
            // A theme index outside the set and a theme that is switched off are both reported as
            // OlderVersion.
            if (ActiveTheme(header->themeIndex) == nullptr) return s.Fail(BaseReplay::Error::OlderVersion);
            s.replay = std::move(header);
            s.SetLoaded();
            // Comes after SetLoaded, which activates the rider and board and runs their Setup
            // before they are dressed here.
            s.UpdateState();
            s.EnableInteraction(true);
            Report("viewer", "header");
        });
    });
}

void SocialScreen::Fail(BaseReplay::Error error) {
    ShowErrorMsg(error);
    Clear();
    EnableInteraction(true);
}

void SocialScreen::DownloadFullReplay(std::function<void()> onDownloaded) {
    // Clear empties both after a failure, so a later request ends in the error dialog instead of
    // reading an empty optional.
    if (!replay_id || !dataURL) return Fail(BaseReplay::Error::Unknown);
    EnableInteraction(false);
    SetLoading();
    SetLoadingFeedback(Translation::Get("onlinereplays.gettingfile"));
    const int serial = ++fetchSerial_;
    engine::Ref<SocialScreen> self(this);
    replayFilesCache().FetchBytes(*replay_id, *dataURL, [self, serial, onDownloaded = std::move(onDownloaded)](
                                                             std::optional<std::vector<std::uint8_t>> bytes) {
        if (!self || self->fetchSerial_ != serial) return;
        SocialScreen& s = *self;
        if (!bytes) return s.Fail(BaseReplay::Error::Unknown);
        auto whole = std::make_shared<SkaterReplay>();
        // Passes false because these are the bytes of the whole file; the header fetch passes
        // true.
        if (!whole->LoadDataFromMemory(*bytes, false)) return s.Fail(whole->GetError());
        whole->WasDownloaded = true;
        s.replay = std::move(whole);
        Report("viewer", "file");
        // Runs only once replay holds the whole file, because Play hands that member to the replay
        // manager.
        if (onDownloaded) onDownloaded();
        s.EnableInteraction(true);
    });
}

void SocialScreen::ReplayMode() {
    // A bare this is enough: DownloadFullReplay calls back only after its own Ref has shown that
    // the screen still exists.
    DownloadFullReplay([this] { Play(false); });
}

void SocialScreen::ChallengeMode() {
    DownloadFullReplay([this] { Play(true); });
}

// The manager gets the replay before the scene load is requested, so the level finds its choice
// already made.
void SocialScreen::Play(bool challenge) {
    Report("viewer", challenge ? "race" : "watch");
    if (challenge) SkaterReplayManager::ChallengeThisReplayNext(replay);
    else SkaterReplayManager::ViewThisReplayNext(replay);
    Analytics::ReplayChallenge(true, challenge);
    GameManager::ConfigureNextScene();
    GameManager::LoadGameScene();
}

void SocialScreen::GoBack() {
    // Counted only while a replay is held; leaving before a header has arrived reports nothing.
    if (replay) Analytics::ReplayChallenge(false, false);
    if (ScreenManagerMain::instance != nullptr)
        ScreenManagerMain::instance->Open(ScreenManagerMain::Screen::Home, 1);
}

void SocialScreen::ShowErrorMsg(BaseReplay::Error error) {
    ScreenChildren::SetActive(loadedObj.get(), false);
    ScreenChildren::SetActive(loadingObj.get(), false);
    // One dialog per error: offer, yes and no are translation keys, and yesOpensStore picks what
    // the yes answer does.
    struct Row {
        const char* offer;
        const char* yes;
        const char* no;
        bool yesOpensStore;
    };
    // The starting row serves None and Unknown, whose cases leave it unchanged.
    Row row{"onlinereplays.Unknown", "popup.okay", "", false};
    switch (error) {
    case BaseReplay::Error::WrongVersion: row = {"onlinereplays.versionmajorwrong", "popup.okay", "", false}; break;
    case BaseReplay::Error::OlderVersion: row = {"onlinereplays.OlderVersion", "popup.okay", "", false}; break;
    case BaseReplay::Error::NewerVersion: row = {"onlinereplays.NewerVersion", "onlinereplays.update", "popup.cancel", true}; break;
    case BaseReplay::Error::RulesHashError:
        row = {"onlinereplays.RulesHashError", "onlinereplays.update", "popup.cancel", true};
        break;
    case BaseReplay::Error::None:
    case BaseReplay::Error::Unknown: break;
    }
    Report("dialogs", row.offer);
    const std::string offer = Translation::Get(row.offer);
    // With no dialog to answer, the screen goes straight back, after the error has been reported.
    if (!yesNoDialog_) return GoBack();
    engine::Ref<SocialScreen> self(this);
    auto back = [self] {
        if (self) self->GoBack();
    };
    // The yes answer goes to GoToStore only for rows with yesOpensStore; otherwise both answers go
    // back. GoToStore is wrapped in std::function because the two branches of the conditional need
    // a common type.
    yesNoDialog_->Activate(offer, Translation::Get(row.yes), *row.no ? Translation::Get(row.no) : std::string(),
                           row.yesOpensStore ? std::function<void()>(GoToStore) : back, back);
}

void SocialScreen::SetLoading() {
    ScreenChildren::SetActive(loadedObj.get(), false);
    ScreenChildren::SetActive(loadingObj.get(), true);
    ScreenChildren::SetActive(loadingFeedbackObj.get(), false);
    // The preview models are references of their own, so they are switched separately from the
    // panels.
    if (costume) costume->gameObject().SetActive(false);
    if (board) board->gameObject().SetActive(false);
}

void SocialScreen::SetLoadingFeedback(const std::string& text) {
    ScreenChildren::SetActive(loadingFeedbackObj.get(), true);
    if (loadingFeedbackText) loadingFeedbackText->SetText(text);
}

void SocialScreen::SetLoaded() {
    ScreenChildren::SetActive(loadedObj.get(), true);
    ScreenChildren::SetActive(loadingObj.get(), false);
    if (costume) {
        costume->gameObject().SetActive(true);
        costume->Setup();
    }
    if (board) {
        board->gameObject().SetActive(true);
        board->Setup();
    }
}

void SocialScreen::UpdateState() {
    if (!replay) return;
    // Rounds to whole metres: 1234.6 is shown as "1235m".
    if (distanceText) distanceText->SetText(fmt::format("{0:.0f}m", replay->distance));
    if (themeText) {
        const ThemeInfo* theme = ActiveTheme(replay->themeIndex);
        themeText->SetText(theme != nullptr ? Translation::Str(theme->themeUIname) : std::string());
    }
    if (costume)
        for (int part = 0; part < 4; ++part)
            costume->SetCostume(replay->costumePartsIndex[static_cast<std::size_t>(part)],
                                static_cast<Costume::PartType>(part));
    if (board) {
        // A special board is set by one index and replaces the choice of the three separate parts.
        if (replay->usingSpecialBoard) {
            board->SetSpecialBoard(replay->specialBoardsIndex);
        } else {
            for (int part = 0; part < 3; ++part)
                board->SetPart(static_cast<BoardPartType>(part), replay->boardPartsIndex[static_cast<std::size_t>(part)]);
        }
    }
    // Comes last because it reads the deck and truck heights of the board chosen above.
    OffsetBoard();
}

void SocialScreen::OffsetBoard() {
    if (!board) return;
    engine::Transform& t = board->transform();
    engine::RaycastHit hit;
    // With nothing below, the board stays where it is.
    if (!engine::Physics::Raycast(t.position(), engine::Vec::Down, hit)) return;
    glm::vec3 position = t.position();
    // Lifts the board by its own height above the hit point, leaving x and z alone: ground at 2.0,
    // deck 0.1 and trucks 0.3 give y = 2.4.
    position.y = hit.point.y + board->deck.height + board->trucks.height;
    t.SetPosition(position);
}

// Leaves onLoad alone, so a queued link survives the closing of the viewer.
void SocialScreen::Clear() {
    replay.reset();
    dataURL.reset();
    replay_id.reset();
}
