/*
 * Switches lists of objects on a board on and off by scene, crash and intro. OnEnable applies the
 * current scene's lists at once and subscribes to three static events, which OnDisable removes
 * again. A crash swaps the crash lists only if it is that of the skater holding this board, and
 * Reset undoes the swap.
 */
#include "skater/BoardToggle.h"

#include "engine/resources/Fields.h"
#include "presentation/IntroSequence.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "skater/Board.h"
#include "skater/SkateController.h"
#include "skater/Skater.h"

namespace {
void Show(const BoardToggle::ObjectList& list, bool show) {
    for (const auto& go : list)
        if (go) go->SetActive(show);
}
}  // namespace

void BoardToggle::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "hideInGame", hideInGame);
    engine::Field(v, "showInGame", showInGame);
    engine::Field(v, "hideOnCrash", hideOnCrash);
    engine::Field(v, "showOnCrash", showOnCrash);
    engine::Field(v, "hideInShop", hideInShop);
    engine::Field(v, "showInShop", showInShop);
    engine::Field(v, "hideBeforeIntro", hideBeforeIntro);
    engine::Field(v, "showAfterIntro", showAfterIntro);
}

void BoardToggle::OnEnable() {
    crashSetHandler_ = SkateController::onCrashSet.Add([this](SkateController* c, bool crashed) { OnCrashSet(c, crashed); });
    const engine::Scene* scene = gameObject().scene();
    if (!scene) scene = &engine::SceneManager::Get().GetActiveScene();
    const bool shop = scene->buildIndex() == HOME_SCENE;
    // Hiding comes before showing, so an object named in both lists ends up shown.
    Show(shop ? hideInShop : hideInGame, false);
    Show(shop ? showInShop : showInGame, true);
    introStartHandler_ = IntroSequence::onIntroStarted.Add([this] { Show(hideBeforeIntro, false); });
    introEndHandler_ = IntroSequence::onIntroEnded.Add([this] { Show(showAfterIntro, true); });
    // A toggle enabled in the middle of the intro has missed the start event, so the hiding is
    // done here.
    if (IntroSequence::isPlaying) Show(hideBeforeIntro, false);
}

void BoardToggle::OnDisable() {
    SkateController::onCrashSet.Remove(crashSetHandler_);
    IntroSequence::onIntroStarted.Remove(introStartHandler_);
    IntroSequence::onIntroEnded.Remove(introEndHandler_);
}

void BoardToggle::Reset() {
    Show(hideOnCrash, true);
    Show(showOnCrash, false);
}

void BoardToggle::OnCrashSet(SkateController* controller, bool crashed) {
    // The end of a crash is ignored here; the lists go back only through Reset.
    if (!crashed || !controller) return;
    const engine::Transform* parent = transform().parent();
    const engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    // The board is sought exactly two parents up. With a shallower hierarchy or no Board there,
    // every crash is ignored.
    const Board* mine = grandparent ? grandparent->gameObject().GetComponent<Board>() : nullptr;
    const Skater* skater = controller->gameObject().GetComponent<Skater>();
    if (!mine || !skater || skater->board.get() != mine) return;
    Show(hideOnCrash, false);
    Show(showOnCrash, true);
}
