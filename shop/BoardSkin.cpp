/*
 * Turns data set entries into a visible board by swapping template objects under two fixed roots
 * and painting their materials. Setup must have found the roots before a part is rebuilt. A choice
 * then copies its entry into the part in use and rebuilds from that copy. The deck also holds the
 * truck offsets, and the graphic is painted on renderers recorded by the other two rebuilds, so a
 * full build runs deck, trucks, graphic.
 */
#include "shop/BoardSkin.h"

#include "core/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/routines/Wait.h"
#include "shop/DeckDataSet.h"
#include "shop/SpecialBoardSet.h"
#include "shop/GraphicDataSet.h"
#include "shop/TruckDataSet.h"

namespace {
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

engine::GameObject* FirstChild(const engine::Transform* root) {
    return root && root->childCount() > 0 ? &root->GetChild(0)->gameObject() : nullptr;
}

// Null when the set is not there or has no entry at the index, so callers need a single check for
// both.
template <class Set>
auto* Entry(int index) {
    Set* set = Set::instance();
    return set ? set->GetData(index) : nullptr;
}
}  // namespace

// --- Special-board parts ----------------------------------------------------------------------

BoardSkin::DeckData BoardSkin::SpecialBoardData::GetDeck() const {
    // An override id that matches no entry falls through to the board's own deck, just like an
    // empty id.
    if (!deckOverrideID.empty()) {
        const DeckDataSet* set = DeckDataSet::instance();
        if (const DeckData* d = set ? set->GetData(deckOverrideID) : nullptr) return *d;
    }
    DeckData d;
    d.frontFootOffset = frontFootOffset;
    d.rearFootOffset = rearFootOffset;
    d.frontTruckOffset = frontTruckOffset;
    d.rearTruckOffset = rearTruckOffset;
    d.height = deckHeight;
    // LoadObject looks in the part's own folder, so a board with fileName "X" in "Boards/Special"
    // gets its deck from "Boards/Special/X", template "Deck".
    d.folderName = folderName + "/" + fileName;
    d.fileName = "Deck";
    return d;
}

BoardSkin::TruckData BoardSkin::SpecialBoardData::GetTrucks() const {
    if (!truckOverrideID.empty()) {
        const TruckDataSet* set = TruckDataSet::instance();
        if (const TruckData* t = set ? set->GetData(truckOverrideID) : nullptr) return *t;
    }
    TruckData t;
    t.height = truckHeight;
    t.folderName = folderName + "/" + fileName;
    t.fileName = "Trucks";
    return t;
}

BoardSkin::GraphicData BoardSkin::SpecialBoardData::GetGraphic() const {
    if (!graphicOverrideID.empty()) {
        const GraphicDataSet* set = GraphicDataSet::instance();
        if (const GraphicData* g = set ? set->GetData(graphicOverrideID) : nullptr) return *g;
    }
    GraphicData g;
    g.texture = graphicTexture;
    // Replaces the (2, 1) default of ordinary graphics, so the board's own texture is not
    // repeated.
    g.scaling = {1.0f, 1.0f};
    g.materialOverride = materialOverride;
    return g;
}

// --- The component ------------------------------------------------------------------------------

BoardSkin::BoardSkin(const BoardSkin& other)
    : Serializable(other), deck(other.deck), trucks(other.trucks), graphic(other.graphic),
      specialData(other.specialData), loadSelf(other.loadSelf) {}

void BoardSkin::VisitFields(engine::FieldVisitor& v) { engine::Field(v, "loadSelf", loadSelf); }

void BoardSkin::Awake() {
    // LoadSavedBoard may have run Setup already. A second run would put the parts in use back to
    // entry 0.
    if (!setup) Setup();
}

void BoardSkin::OnEnable() {
    if (loadSelf) LoadSavedBoard();
}

void BoardSkin::Setup() {
    deckRoot = transform().Find("Deck");
    deckObj = FirstChild(deckRoot.get());
    trucksRoot = transform().Find("Trucks");
    trucksObj = FirstChild(trucksRoot.get());
    engine::Transform* t = trucksObj ? &trucksObj->transform() : nullptr;
    frontTruck = t ? t->Find("Front") : nullptr;
    rearTruck = t ? t->Find("Rear") : nullptr;
    // Only the data is set here; the objects already under the roots stay as they are until a
    // rebuild.
    if (const auto* d = Entry<DeckDataSet>(0)) deck = *d;
    if (const auto* tr = Entry<TruckDataSet>(0)) trucks = *tr;
    if (const auto* g = Entry<GraphicDataSet>(0)) graphic = *g;
    setup = true;
}

void BoardSkin::LoadSavedBoard() {
    if (!setup) Setup();
    if (!GameData::IsLoaded()) GameData::Load();
    if (GameData::UsingSpecialBoard()) {
        SetSpecialBoard(GameData::GetSpecialBoard());
        // Falling through to SetPart would clear specialData and replace the special board's
        // parts.
        return;
    }
    // The graphic comes last because it paints the renderers that the deck and trucks rebuilds
    // have just recorded.
    for (PartType p : {PartType::Deck, PartType::Trucks, PartType::Graphic}) SetPart(p, GameData::GetBoardPart(p));
}

void BoardSkin::SetPart(PartType part, int index) {
    switch (part) {
    case PartType::Graphic:
        if (const auto* g = Entry<GraphicDataSet>(index)) {
            graphic = *g;
            RebuildGraphic();
        }
        break;
    case PartType::Trucks:
        if (const auto* t = Entry<TruckDataSet>(index)) {
            trucks = *t;
            RebuildTrucks();
        }
        break;
    case PartType::Deck:
        if (const auto* d = Entry<DeckDataSet>(index)) {
            deck = *d;
            RebuildDeck();
        }
        break;
    }
    // Runs for a bad index too: once a single part is set, the board no longer counts as a special
    // one.
    specialData.reset();
}

void BoardSkin::SetSpecialBoard(int index) {
    const SpecialBoardData* board = Entry<SpecialBoardSet>(index);
    // A bad index leaves the current board and specialData untouched.
    if (!board) return;
    specialData = *board;
    deck = board->GetDeck();
    // The deck goes before the trucks, since RebuildTrucks places the new trucks by the offsets in
    // `deck`.
    RebuildDeck();
    trucks = board->GetTrucks();
    RebuildTrucks();
    graphic = board->GetGraphic();
    RebuildGraphic();
}

engine::GameObject* BoardSkin::GetPartRoot(PartType part) const {
    return part == PartType::Trucks ? trucksObj.get() : deckObj.get();
}

void BoardSkin::DestroyOldPart(engine::GameObject* part) {
    if (!part) return;
    // Destruction waits for the end of the frame, so without this the old and new parts would both
    // be drawn until then.
    part->SetActive(false);
    engine::Destroy(part);
}

engine::Routine BoardSkin::DelayedDestroy(engine::Ref<engine::GameObject> obj) {
    // The object is looked up again after the wait and skipped if the reference is empty by then.
    co_await engine::NextFrame();
    if (engine::GameObject* go = obj.get()) engine::Destroy(go);
}

void BoardSkin::PlaceTrucks() {
    if (auto* f = frontTruck.get()) f->SetLocalPosition(kForward * deck.frontTruckOffset);
    // Both offsets are distances from the centre, so the rear one is negated: 0.25 puts the rear
    // truck at z = -0.25.
    if (auto* r = rearTruck.get()) r->SetLocalPosition(-kForward * deck.rearTruckOffset);
}

void BoardSkin::RebuildDeck() {
    // The trucks in place move to the new deck's offsets even if its template fails to load.
    PlaceTrucks();
    DestroyOldPart(deckObj.get());
    engine::GameObject* fresh = deck.LoadObject();
    deckObj = fresh;
    // Cleared before the early return, so that a deck that fails to load leaves no old renderer to
    // paint.
    deckGraphic = nullptr;
    if (!fresh) return;
    fresh->transform().SetParent(deckRoot.get(), false);
    deckGraphic = fresh->GetComponent<engine::MeshRenderer>();
}

void BoardSkin::RebuildTrucks() {
    DestroyOldPart(trucksObj.get());
    engine::GameObject* fresh = trucks.LoadObject();
    trucksObj = fresh;
    // These point into the old trucks object and must be dropped before the early return, or
    // PlaceTrucks and the painting would still use them.
    frontTruck = rearTruck = nullptr;
    truckGraphics.clear();
    if (!fresh) return;
    fresh->transform().SetParent(trucksRoot.get(), false);
    frontTruck = fresh->transform().Find("Front");
    rearTruck = fresh->transform().Find("Rear");
    // Needs the two points found just above; the new trucks would otherwise keep their template
    // positions.
    PlaceTrucks();
    for (engine::MeshRenderer* r : fresh->GetComponentsInChildren<engine::MeshRenderer>()) truckGraphics.emplace_back(r);
}

void BoardSkin::RebuildGraphic() {
    // Renderers that are gone or have no material are skipped, so a partly loaded board still gets
    // its graphic where it can.
    auto paint = [this](engine::MeshRenderer* r) {
        if (!r) return;
        if (const auto material = r->material()) {
            material->SetMainTexture(graphic.texture);
            material->SetMainTextureScale(graphic.scaling);
        }
    };
    paint(deckGraphic.get());
    for (const auto& r : truckGraphics) paint(r.get());
}
