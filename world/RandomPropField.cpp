/*
 * Registers the field with its section once, then fills a tile grid row by row when the section
 * generates. `Generate` keeps a set of free tiles for the current row, draws a tile and expands a
 * symbol for each prop, and records what it placed. Between rows the set is rebuilt and, when
 * spaced out, loses the tiles next to the props just placed; the first row takes these from the
 * previous section instead. `TearDown` releases the recorded props and allows a new registration.
 */
#include "world/RandomPropField.h"

#include "world/SequenceProducer.h"
#include "world/WorldBuilder.h"

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

#include <cmath>

namespace {

/// Nearest integer, halves to the even one.
int32_t RoundEven(float x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace

void RandomPropField::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "axiom", axiom);
    engine::Field(v, "min", min);
    engine::Field(v, "max", max);
    engine::Field(v, "spacedOut", spacedOut);
    engine::Field(v, "snapToGround", snapToGround);
    engine::Field(v, "gridSize", gridSize);
}

void RandomPropField::Awake() {
    *areaBox_ = gameObject().GetComponent<engine::BoxCollider>();
    *section_ = gameObject().GetComponentInParent<WorldSection>(true);
}

void RandomPropField::OnEnable() {
    WorldSection* owner = section_->get();
    // `section_` is already filled in `Awake`, so a separate flag has to tell whether the
    // callbacks are registered.
    if (*attached_ || !owner) return;
    *attached_ = true;
    engine::Ref<RandomPropField> self(this);
    owner->OnTearDown([self] {
        if (self) self->TearDown();
    });
    owner->OnGenerate([self](SeededRandom& g) {
        if (self) self->Generate(g);
    });
}

RandomPropField::Grid RandomPropField::MakeGrid() const {
    Grid grid;
    if (engine::BoxCollider* box = areaBox_->get()) {
        const auto [lo, hi] = box->bounds();
        const glm::vec3 size = hi - lo;
        // Guards the divisions below against a zero or negative `gridSize`.
        const int32_t step = gridSize > 0 ? gridSize : 1;
        grid.origin = {lo.x + 1.0f, lo.y, lo.z + 1.0f};
        grid.firstTile = 0;
        // A box 12 m wide and 20 m long with `gridSize` 2 gives tiles 0 to 5 (10 / 2) and 10 rows
        // (20 / 2). Tile 5 then lies 11 m from the low x edge.
        grid.lastTile = RoundEven(size.x - static_cast<float>(gridSize)) / step;
        grid.rows = RoundEven(size.z) / step;
        grid.probeLength = size.y;
    } else {
        const glm::vec3 p = transform().position();
        // Without a box the default tiles -3 to 5 apply, from 6 m below to 10 m above the
        // spawner's x.
        grid.origin = {p.x, p.y, p.z + 1.0f};
        grid.rows = section_->get() ? section_->get()->sectionSteps : 0;
    }
    return grid;
}

void RandomPropField::AvoidPreviousSection(const Grid& grid, TileRangeSet& row) const {
    WorldSection* owner = section_->get();
    WorldSection* previous = owner ? owner->previous.get() : nullptr;
    if (!previous) return;
    for (RandomPropField* other : previous->gameObject().GetComponentsInChildren<RandomPropField>()) {
        if (other->axiom != axiom) continue;
        for (const auto& prop : other->props()) {
            if (!prop) continue;
            const glm::vec3 d = prop->transform().position() - grid.origin;
            // Rows are 2 m apart, so a prop further back than that does not neighbour the first
            // row.
            if (d.z < -2.0f) continue;
            // An x offset of 6.2 m gives 3.1, rounded to tile 3, and blocks tiles 2 to 4.
            const int32_t r = RoundEven(d.x * 0.5f);
            row.Remove(r - 1, r + 1);
        }
    }
}

void RandomPropField::Generate(SeededRandom& g) {
    if (!gameObject().activeInHierarchy()) return;
    const GenerationRules* rules = WorldBuilder::GetPropRules();
    WorldBuilder* builder = WorldBuilder::instance;
    // An axiom the prop rules do not define is a content error: the field stays empty.
    if (!rules || !rules->TryGetRule(axiom)) return;
    SequenceProducer producer(*rules, axiom, g, 0);
    const Grid grid = MakeGrid();

    std::vector<engine::Ref<engine::GameObject>> placed;
    TileRangeSet row(grid.firstTile, grid.lastTile);
    if (spacedOut) AvoidPreviousSection(grid, row);
    int32_t k = 0;
    // The body runs before the test, so one row is filled even when `rows` is 0.
    do {
        // The upper bound is exclusive, hence the + 1: 1 to 3 props calls `Next(1, 4)`. When `max`
        // does not exceed `min`, nothing is drawn.
        const int32_t count = max <= min ? min : g.Next(min, max + 1);
        const size_t rowStart = placed.size();
        int32_t inRow = 0;
        // Tiles can run out before `count` is reached: with tiles 0 to 5 spaced out, picks 1 and 4
        // block the whole row after two props.
        while (inRow < count && row.total() > 0) {
            // The draw is an index among the free tiles, which `GetTile` turns into a tile number,
            // so no draw is wasted on a taken tile.
            const int32_t t = row.GetTile(g.Next(row.total()));
            if (spacedOut) row.Remove(t - 1, t + 1);
            else row.Remove(t, t);
            const auto symbol = producer.GetNextSymbol();
            producer.Reset(axiom, g);
            // Counted before the symbol is checked: an empty symbol or an unserved name still uses
            // up its tile and its place in the row.
            ++inRow;
            if (!symbol || symbol->empty()) continue;
            std::string_view name = *symbol;
            const char control = name.front();
            // Just one control character is read here; whatever follows it belongs to the name.
            if (control == '+' || control == '*') name.remove_prefix(1);
            engine::GameObject* prop = builder ? builder->GetProp(std::string(name)) : nullptr;
            if (!prop) continue;  // content error: the tile stays empty
            engine::Transform& pt = prop->transform();
            pt.SetParent(&transform(), true);
            glm::vec3 position = grid.origin + glm::vec3(2.0f * static_cast<float>(t), 0.0f, 2.0f * static_cast<float>(k));
            if (snapToGround) {
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(position + glm::vec3(0.0f, grid.probeLength, 0.0f),
                                             glm::vec3(0.0f, -1.0f, 0.0f), hit, grid.probeLength))
                    position.y = hit.point.y;
            }
            pt.SetPosition(position);
            if (control == '+') pt.SetLocalEulerAngles(glm::vec3(0.0f));
            else if (control == '*') pt.SetLocalEulerAngles({0.0f, 360.0f * static_cast<float>(g.NextDouble()), 0.0f});
            else pt.SetLocalEulerAngles({0.0f, 90.0f * static_cast<float>(g.Next(4)), 0.0f});
            placed.emplace_back(prop);
            prop->SetActive(true);
        }
        row = TileRangeSet(grid.firstTile, grid.lastTile);
        if (spacedOut) {
            for (size_t i = rowStart; i < placed.size(); ++i) {
                // The tile is recovered from the placed position: tile 4 lies 8 m from the origin,
                // 8 * 0.5 = 4, and tiles 3 to 5 are closed for the next row.
                const int32_t r = RoundEven((placed[i]->transform().position() - grid.origin).x * 0.5f);
                row.Remove(r - 1, r + 1);
            }
        }
        ++k;
    } while (k < grid.rows);
    *props_ = std::move(placed);
}

void RandomPropField::TearDown() {
    if (WorldBuilder* builder = WorldBuilder::instance) {
        for (const auto& prop : *props_)
            if (prop) builder->DespawnProp(prop.get());
    }
    // Emptied even without a builder, so no stale props are offered to the next section's spacing
    // check.
    props_->clear();
    *attached_ = false;
}
