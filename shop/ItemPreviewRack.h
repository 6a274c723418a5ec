#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Serializable.h"
#include "shop/ItemPreviewObject.h"
#include "skater/CurveKeys.h"

/// The carousels of a selection screen: per part (a child of the rack named like the part, which
/// is also the preview template name) a row of preview models around the selected position that
/// slides with the selection, scales its models by their distance from the centre and lights
/// locked items on their own layer. Only the models within `itemShowHalfCount` positions of the
/// selection are spawned; they stay under their rows.
class ItemPreviewRack : public engine::Serializable<ItemPreviewRack> {
public:
    /// One carousel.
    struct PartFrame {
        engine::Ref<engine::Transform> root;
        /// Set position to model.
        std::map<int, engine::Ref<ItemPreviewObject>> items;
        int setLength = 0;
        /// The rounded position at the last spawn check.
        int index = -1;
        /// Smoothing velocity of `root` (metres per second).
        float velocity = 0.0f;

        [[nodiscard]] std::string name() const;
        /// Puts the model under the row at (-position x spacing, 0, 0), keeping its world rotation.
        void SetItem(int position, ItemPreviewObject& item, float spacing);
        [[nodiscard]] ItemPreviewObject* GetItem(int position) const;
        [[nodiscard]] bool HasItem(int position) const;
        [[nodiscard]] std::vector<int> GetIndices() const;
        /// Dresses the model as data-set `dataIndex` and shows it.
        void SkinItem(int position, int dataIndex);
        void SetItemActive(int position, bool on);
        /// Every active object of the model gets `layer`.
        void SetItemLayer(int position, int layer);
        [[nodiscard]] float localX() const;
        void SetLocalX(float x);
        void SetActive(bool on);
    };

    // --- Scene fields ---------------------------------------------------------------------
    float itemSpacing = 1.0f;      ///< metres between positions
    float itemDisplayWidth = 4.0f; ///< metres of row shown
    float frameMoveSmoothTime = 0.1f;  ///< seconds
    /// Scale by |rack x - model x| / `itemDisplayWidth`.
    CurveKeys adjacentItemScaleCurve;
    int lockedLightingLayer = 0;
    int unlockedLightingLayer = 0;

    // --- Set by `Initialize` ----------------------------------------------------------------
    /// The part's selection position in items (fractional while swiping).
    std::function<float(int part)> onPositionRequest;
    /// The data-set index shown at a position of the part's set; -1 for none.
    std::function<int(int part, int position)> onItemRequest;
    /// Whether the item at a position is available to the player.
    std::function<bool(int part, int position)> onUnlockedRequest;
    std::vector<PartFrame> frames;

    /// round((itemDisplayWidth / itemSpacing + 1) x 0.5), halves to even.
    [[nodiscard]] int itemShowHalfCount() const;

    void Initialize(std::function<float(int)> onPartSetPositionRequest, std::function<int(int, int)> onPartSetItemIndexRequest,
                    std::function<bool(int, int)> onPartIndexUnlockedRequest, const std::vector<std::string>& partNames);
    /// Snaps the row to the rest position of `index`.
    void SetFramePosition(int part, int index);
    void UpdateState(const std::vector<int>& partSetLengths);
    /// Re-dresses (or hides, for -1) every spawned model of the part for a set of `setLength`.
    void UpdateItemState(int part, int setLength);
    void UpdateItemLockedState(int part, int index);
    void SetFrameActive(int part, bool on);
    /// Spawns the missing models in [max(index - half, 0), min(index + half, setLength)).
    void CheckItemSpawns(int part, int index);

    void VisitFields(engine::FieldVisitor& v);

protected:
    void Update() override;

private:
    [[nodiscard]] PartFrame* Frame(int part);
};
