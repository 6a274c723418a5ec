/*
 * Keeps rows of preview models in step with a selection. `Initialize` stores the callbacks and
 * finds the rows; `UpdateState` records set lengths and refreshes the models already spawned.
 * `Update` then asks for the position of each row, eases the row towards it, spawns models around
 * a newly reached position and rescales them by distance. Positions count along a part's ordered
 * set, and a callback translates them to data-set indices.
 */
#include "shop/ItemPreviewRack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Fields.h"
#include "engine/time/Time.h"
#include "shop/ItemPreviewSystem.h"

// --- PartFrame ----------------------------------------------------------------------------------

std::string ItemPreviewRack::PartFrame::name() const { return root ? root->gameObject().name() : std::string(); }

void ItemPreviewRack::PartFrame::SetItem(int position, ItemPreviewObject& item, float spacing) {
    item.transform().SetParent(root.get(), true);
    // The offset is negative because the row itself moves by plus position x spacing. With a
    // spacing of 1.5, position 3 sits at -4.5, and the row at rest on 3 stands at +4.5, which
    // brings that model to the centre.
    item.transform().SetLocalPosition({-static_cast<float>(position) * spacing, 0.0f, 0.0f});
    items[position] = &item;
}

// Gives null both for a position never filled and for one whose model has since been destroyed, so
// `CheckItemSpawns` treats the two alike and fills them again.
ItemPreviewObject* ItemPreviewRack::PartFrame::GetItem(int position) const {
    const auto it = items.find(position);
    return it == items.end() ? nullptr : it->second.get();
}

bool ItemPreviewRack::PartFrame::HasItem(int position) const { return GetItem(position) != nullptr; }

std::vector<int> ItemPreviewRack::PartFrame::GetIndices() const {
    std::vector<int> out;
    for (const auto& [position, item] : items) out.push_back(position);
    return out;
}

void ItemPreviewRack::PartFrame::SkinItem(int position, int dataIndex) {
    if (ItemPreviewObject* item = GetItem(position)) {
        item->Skin(dataIndex);
        // Needed because `UpdateItemState` may have hidden this model earlier, when its position
        // had no item.
        item->gameObject().SetActive(true);
    }
}

void ItemPreviewRack::PartFrame::SetItemActive(int position, bool on) {
    if (ItemPreviewObject* item = GetItem(position)) item->gameObject().SetActive(on);
}

void ItemPreviewRack::PartFrame::SetItemLayer(int position, int layer) {
    if (ItemPreviewObject* item = GetItem(position))
        for (engine::Transform* t : item->gameObject().GetComponentsInChildren<engine::Transform>())
            t->gameObject().SetLayer(layer);
}

float ItemPreviewRack::PartFrame::localX() const { return root ? root->localPosition().x : 0.0f; }

void ItemPreviewRack::PartFrame::SetLocalX(float x) {
    if (engine::Transform* t = root.get()) {
        glm::vec3 p = t->localPosition();
        p.x = x;
        t->SetLocalPosition(p);
    }
}

void ItemPreviewRack::PartFrame::SetActive(bool on) {
    if (engine::Transform* t = root.get()) t->gameObject().SetActive(on);
}

// --- The rack -----------------------------------------------------------------------------------

void ItemPreviewRack::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "itemSpacing", itemSpacing);
    engine::Field(v, "itemDisplayWidth", itemDisplayWidth);
    engine::Field(v, "frameMoveSmoothTime", frameMoveSmoothTime);
    engine::Field(v, "adjacentItemScaleCurve", adjacentItemScaleCurve);
    engine::Field(v, "lockedLightingLayer", lockedLightingLayer);
    engine::Field(v, "unlockedLightingLayer", unlockedLightingLayer);
}

int ItemPreviewRack::itemShowHalfCount() const {
    // With the defaults, (4 / 1 + 1) x 0.5 = 2.5, which rounds to the even 2. `itemSpacing` is a
    // divisor and must not be 0.
    return engine::Mathf::RoundToInt((itemDisplayWidth / itemSpacing + 1.0f) * 0.5f);
}

ItemPreviewRack::PartFrame* ItemPreviewRack::Frame(int part) {
    // The pointer leads into `frames`, so it must not be kept across `Initialize`, which rebuilds
    // that vector.
    return part >= 0 && part < static_cast<int>(frames.size()) ? &frames[static_cast<std::size_t>(part)] : nullptr;
}

void ItemPreviewRack::Initialize(std::function<float(int)> onPartSetPositionRequest,
                                 std::function<int(int, int)> onPartSetItemIndexRequest,
                                 std::function<bool(int, int)> onPartIndexUnlockedRequest,
                                 const std::vector<std::string>& partNames) {
    onPositionRequest = std::move(onPartSetPositionRequest);
    onItemRequest = std::move(onPartSetItemIndexRequest);
    onUnlockedRequest = std::move(onPartIndexUnlockedRequest);
    frames.clear();
    for (const auto& name : partNames) {
        PartFrame frame;
        // If no child has this name the row has a null root: its name is then empty and moving it
        // does nothing.
        frame.root = transform().Find(name);
        frames.push_back(std::move(frame));
    }
}

void ItemPreviewRack::SetFramePosition(int part, int index) {
    if (PartFrame* f = Frame(part)) {
        f->SetLocalX(static_cast<float>(index) * itemSpacing);
        // Drops leftover speed, which would otherwise carry the row past its new place at the next
        // `Update`.
        f->velocity = 0.0f;
    }
}

void ItemPreviewRack::UpdateState(const std::vector<int>& partSetLengths) {
    for (std::size_t p = 0; p < partSetLengths.size() && p < frames.size(); ++p)
        UpdateItemState(static_cast<int>(p), partSetLengths[p]);
}

void ItemPreviewRack::UpdateItemState(int part, int setLength) {
    PartFrame* f = Frame(part);
    if (!f) return;
    // Must be set before models can spawn: `CheckItemSpawns` cuts its range at this length, and at
    // the initial 0 the range is empty.
    f->setLength = setLength;
    for (int position : f->GetIndices()) {
        const int dataIndex = onItemRequest ? onItemRequest(part, position) : -1;
        if (dataIndex == -1) {
            f->SetItemActive(position, false);
            continue;
        }
        // Dressing comes first because it also activates the model, and the layer change that
        // follows reaches only active objects.
        f->SkinItem(position, dataIndex);
        UpdateItemLockedState(part, position);
    }
}

void ItemPreviewRack::UpdateItemLockedState(int part, int index) {
    if (PartFrame* f = Frame(part)) {
        // Without a callback the item counts as locked.
        const bool unlocked = onUnlockedRequest && onUnlockedRequest(part, index);
        f->SetItemLayer(index, unlocked ? unlockedLightingLayer : lockedLightingLayer);
    }
}

void ItemPreviewRack::SetFrameActive(int part, bool on) {
    if (PartFrame* f = Frame(part)) f->SetActive(on);
}

void ItemPreviewRack::CheckItemSpawns(int part, int index) {
    PartFrame* f = Frame(part);
    ItemPreviewSystem* system = ItemPreviewSystem::instance;
    if (!f || !system) return;
    const int half = itemShowHalfCount();
    // The end is exclusive. With a half count of 2 and a set of 20, index 5 covers positions 3 to
    // 6, and index 0 covers 0 and 1.
    const int end = std::min(index + half, f->setLength);
    for (int position = std::max(index - half, 0); position < end; ++position) {
        // Models already there are left as they are; `UpdateItemState` is what dresses them again
        // when the set changes.
        if (f->HasItem(position)) continue;
        const int dataIndex = onItemRequest ? onItemRequest(part, position) : -1;
        engine::GameObject* model = system->GetSkinnedItem(dataIndex, f->name());
        ItemPreviewObject* preview = model ? model->GetComponent<ItemPreviewObject>() : nullptr;
        if (!preview) continue;
        f->SetItem(position, *preview, itemSpacing);
        UpdateItemLockedState(part, position);
    }
}

void ItemPreviewRack::Update() {
    const float dt = engine::Time::deltaTime();
    const float rackX = transform().position().x;
    for (int p = 0; p < static_cast<int>(frames.size()); ++p) {
        PartFrame& f = frames[static_cast<std::size_t>(p)];
        const float target = onPositionRequest ? onPositionRequest(p) : 0.0f;
        // `velocity` is updated by the call and kept in the frame, so the easing continues
        // smoothly from one update to the next, with no speed limit.
        f.SetLocalX(engine::Mathf::SmoothDamp(f.localX(), target * itemSpacing, f.velocity, frameMoveSmoothTime,
                                              std::numeric_limits<float>::infinity(), dt));
        // Spawning is checked only when the rounded position changes: a swipe from 2.0 to 2.4 does
        // nothing here, while 2.6 gives 3. The stored index starts at -1, so the first update at
        // position 0 also checks.
        const int i = engine::Mathf::RoundToInt(target);
        if (i != f.index) {
            CheckItemSpawns(p, i);
            f.index = i;
        }
        for (const auto& [position, ref] : f.items)
            if (ItemPreviewObject* item = ref.get()) {
                // Measured after the row has moved, so the scale fits this frame's place. With a
                // width of 4, a model 1 metre from the centre reads the curve at 0.25.
                const float d = std::abs(rackX - item->transform().position().x) / itemDisplayWidth;
                const float s = adjacentItemScaleCurve.Evaluate(d);
                item->transform().SetLocalScale(glm::vec3(s));
            }
    }
}
