/*
 * Builds a street ahead of a moving target and takes it down behind it. Awake fixes the seed,
 * loads the rules, fills the pools and creates the symbol sequence; Start finds the section to
 * attach to, and StartBuild lays the opening stretch. From then on Update adds at the far end and
 * recycles at the near end of a doubly linked chain that runs from `firstSection_` to
 * `lastSection_`. Rules, seed and sections pool are static and shared between builders, while the
 * chain, generator and props pool belong to one builder. Symbols and section seeds come from one
 * generator, so the order of calls decides the street.
 */
#include "world/WorldBuilder.h"

#include "world/RuleTextReader.h"
#include "world/ThemeInfo.h"
#include "world/ThemeInfoSet.h"
#include "world/VertexBakeConfig.h"
#include "engine/render/Light.h"

#include "core/ObjectPool.h"

#include "engine/core/Instantiate.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

#include <glm/gtc/quaternion.hpp>

namespace {

/// At start-up at most this many sections are placed.
constexpr int MAX_START_SECTIONS = 40;

std::vector<engine::Ref<engine::GameObject>> Templates(std::string_view folder) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (engine::GameObject* t : engine::Resources::LoadAllTemplates(folder)) out.emplace_back(t);
    return out;
}

}  // namespace

void WorldBuilder::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "sectionZOffset", sectionZOffset);
    engine::Field(v, "minDistanceFromEnd", minDistanceFromEnd);
    engine::Field(v, "minDistanceFromStart", minDistanceFromStart);
    engine::Field(v, "bakeConfig", bakeConfig);
    engine::Field(v, "bakeLight", bakeLight);
}

// Without a `ResourceRoot` asset the prefix is empty and the suffix is used alone, such as
// "/rules".
std::string WorldBuilder::ResourcePath(std::string_view suffix) {
    const auto root = engine::Resources::Load<engine::TextAsset>("ResourceRoot");
    std::string path = root ? std::string(RuleTextReader::Trim(root->text())) : std::string();
    path += suffix;
    return path;
}

ObjectPool* WorldBuilder::sectionsPool() { return sectionsPool_.get(); }

ObjectPool* WorldBuilder::propsPool() const { return propsPool_->get(); }

// The order matters: the seed hook may set the rule hashes and the axiom, which the rule loading
// and the sequence then read, and the sequence draws from the generator made here first.
void WorldBuilder::Awake() {
    instance = this;
    SeedGenerator();
    LoadRules();
    LoadPropRules();
    if (bakeConfig)
        if (const auto& theme = ThemeInfo::current()) bakeConfig->Load(theme->name());
    MakePropsPool();
    MakeSectionsPool();
    // An axiom the rules do not define (a replay of rules this game does not have) leaves the
    // street without a sequence: only the start section is there.
    if (rules_ && rules_->TryGetRule(axiom))
        *sequence_ = std::make_unique<SequenceProducer>(*rules_, axiom, **rng_,
                                                        rules_->GetLogicState(ThemeInfo::CurrentStateFlags()));
    VertexBakeConfig::SaveAllBakes();
}

// A seed still negative after the hook counts as unset; 0 is a valid seed. The drawn replacement
// is stored in `rngSeed`, so the same street can be asked for again.
void WorldBuilder::SeedGenerator() {
    rngSeed = -1;
    if (GetRNGSeed) GetRNGSeed();
    if (rngSeed < 0) {
        SeededRandom seeder = SeededRandom::Unseeded();
        rngSeed = seeder.Next();
    }
    *rng_ = std::make_unique<SeededRandom>(rngSeed);
}

void WorldBuilder::LoadRules() { rules_ = GenerationRules::FromResource(ResourcePath(RULES_PATH), rulesHash); }

void WorldBuilder::LoadPropRules() {
    propRules_ = GenerationRules::FromResource(ResourcePath(PROP_RULES_PATH), propRulesHash);
    // Without prop rules the state falls back to 0 instead of keeping the value of an earlier
    // load.
    rulesState = propRules_ ? propRules_->GetLogicState(ThemeInfo::CurrentStateFlags()) : 0;
}

void WorldBuilder::MakePropsPool() {
    engine::GameObject* holder = engine::GameObject::Create("Prop_Pool");
    auto* pool = holder->AddComponent<ObjectPool>();
    *propsPool_ = pool;
    (void)pool->Init({Templates("Common/Props"), Templates(ResourcePath("/Props"))}, true);
}

void WorldBuilder::MakeSectionsPool() {
    const int32_t theme = ThemeInfo::currentIndex;
    // A pool left by an earlier scene is reused. When its theme differs, each pooled section has
    // to regenerate; a single failure drops the whole pool, and clearing the reference lets the
    // code below build a new one.
    if (ObjectPool* pool = sectionsPool_.get(); pool && sectionsPoolTheme != theme) {
        engine::Transform& holder = pool->transform();
        for (size_t i = 0; i < holder.childCount(); ++i) {
            auto* section = holder.GetChild(i)->gameObject().GetComponent<WorldSection>();
            if (!section || !section->TryRegenerate()) {
                engine::Destroy(&pool->gameObject());
                sectionsPool_ = nullptr;
                break;
            }
        }
        sectionsPoolTheme = theme;
    }
    if (sectionsPool_) return;
    engine::GameObject* holder = engine::GameObject::Create("Section_Pool");
    engine::DontDestroyOnLoad(holder);
    auto* pool = holder->AddComponent<ObjectPool>();
    sectionsPool_ = pool;
    (void)pool->Init(Templates(ResourcePath("/Sections")), true);
    sectionsPoolTheme = theme;
}

// Makes StartSection the first attach point. Without it `lastSection_` stays empty, and both
// StartBuild and AddSection return early.
void WorldBuilder::Start() {
    if (engine::GameObject* start = engine::GameObject::Find("StartSection"))
        if (auto* section = start->GetComponent<WorldSection>()) *lastSection_ = section;
}

void WorldBuilder::Update() {
    if (*target_) UpdateSections();
}

void WorldBuilder::OnDestroy() {
    CleanUpScene();
    // Another builder may already have put itself in `instance`, and that entry must then stay.
    if (instance == this) instance = nullptr;
}

void WorldBuilder::StartBuild(engine::Transform* target) {
    *target_ = target;
    WorldSection* start = lastSection_->get();
    if (!start || !target) return;
    start->Generate((*rng_)->Next());
    const float z = target->position().z;
    // The bound also ends the loop when AddSection cannot place anything, since the distance then
    // stops growing.
    for (int i = 0; i < MAX_START_SECTIONS; ++i) {
        WorldSection* last = lastSection_->get();
        // The start-up check reads the end marker itself, also of a reversed section.
        if (!last->endPoint || static_cast<int32_t>(last->endPoint->position().z - z) >= minDistanceFromEnd) break;
        AddSection();
    }
    *firstSection_ = start->next;
}

void WorldBuilder::AddSection() {
    SequenceProducer* sequence = sequence_->get();
    WorldSection* last = lastSection_->get();
    ObjectPool* pool = sectionsPool_.get();
    if (!sequence || !last || !pool) return;
    int32_t mode = 0;
    // This draws from the generator before the name is looked up, so a name that is passed over
    // still moves the random stream on.
    const auto symbol = sequence->GetNextSymbol(mode);
    // The section rules never run out; if they do anyway, the street simply ends.
    if (!symbol) return;
    std::string_view name = *symbol;
    // The symbol "-A" means the template "A" placed turned around.
    const bool reversed = !name.empty() && name.front() == '-';
    if (reversed) name.remove_prefix(1);

    engine::GameObject* object = pool->GetObject(std::string(name));
    if (!object) return;
    auto* section = object->GetComponent<WorldSection>();
    if (!section || !section->startPoint || !section->endPoint) {
        // A template without a section or its markers is a content error: it is passed over.
        (void)pool->ReleaseObject(*object);
        return;
    }
    section->modeFlags = mode;
    onWorldSectionAdded.Invoke(section);

    const glm::vec3 attach = last->GetEndPoint()->position() - glm::vec3(0.0f, 0.0f, sectionZOffset);
    engine::Transform& t = object->transform();
    if (!reversed) {
        // Puts the start marker on the attach point: with attach z 100 and the marker at local z
        // -10, the origin goes to 110.
        t.SetPositionAndRotation(attach - section->startPoint->localPosition(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        // A half turn about y maps (x, y, z) to (-x, y, -z). With attach z 100 and the end marker
        // at local z 30, the origin goes to 100 + 30 = 130 and the turned marker lands on 130 - 30
        // = 100, so the end marker forms the joint.
        const glm::vec3 e = section->endPoint->localPosition();
        t.SetPositionAndRotation(attach - glm::vec3(-e.x, e.y, -e.z),
                                 glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    section->reversed = reversed;
    section->previous = last;
    last->next = section;
    *lastSection_ = section;

    object->SetActive(true);
    section->Generate((*rng_)->Next());
}

void WorldBuilder::UpdateSections() {
    engine::Transform* target = target_->get();
    WorldSection* last = lastSection_->get();
    if (!target || !last) return;
    const float z = target->position().z;
    // The gap is cut to whole metres: with the default of 140, a gap of 139.9 becomes 139 and adds
    // a section, while 140.2 becomes 140 and does not.
    if (static_cast<int32_t>(last->GetEndPoint()->position().z - z) < minDistanceFromEnd) AddSection();

    // The add above may have moved `lastSection_`, so the check below reads it again instead of
    // using `last`.
    WorldSection* first = firstSection_->get();
    // The last section is never recycled: the street would lose its end to attach to.
    if (!first || first == lastSection_->get()) return;
    if (z - first->GetEndPoint()->position().z > static_cast<float>(minDistanceFromStart)) {
        // The links are cut before the release, so neither the pooled section nor its neighbour
        // still points at the other.
        WorldSection* following = first->next.get();
        first->next = nullptr;
        first->previous = nullptr;
        if (following) following->previous = nullptr;
        Recycle(*first);
        *firstSection_ = following;
    }
}

void WorldBuilder::Recycle(WorldSection& section) {
    section.gameObject().SetActive(false);
    section.TearDown();
    if (ObjectPool* pool = sectionsPool_.get()) (void)pool->ReleaseObject(section.gameObject());
}

// Does nothing at all without a sections pool. The walk begins at `firstSection_`, which lies
// after the start section, so that one is not released.
void WorldBuilder::CleanUpScene() {
    if (!sectionsPool_) return;
    WorldSection* section = firstSection_->get();
    // Until the first recycle, the first section still points back at the start section, whose
    // `next` must not go on leading to a pooled object.
    if (section && section->previous) section->previous->next = nullptr;
    while (section) {
        // Read before the links are cleared, or the walk would end after one section.
        WorldSection* following = section->next.get();
        section->previous = nullptr;
        section->next = nullptr;
        Recycle(*section);
        section = following;
    }
    *firstSection_ = nullptr;
    *lastSection_ = nullptr;
    *target_ = nullptr;
}

// The start section is not visited, since `firstSection_` begins after it. The `next` link is read
// once `action` has returned, so `action` must leave the links in place.
void WorldBuilder::ForEachActiveSection(const std::function<void(WorldSection&)>& action) const {
    for (WorldSection* s = firstSection_->get(); s; s = s->next.get()) action(*s);
}

engine::GameObject* WorldBuilder::GetProp(const std::string& name) const {
    ObjectPool* pool = propsPool_->get();
    return pool ? pool->GetObject(name) : nullptr;
}

engine::GameObject* WorldBuilder::GetPrefab(const std::string& name) const {
    ObjectPool* pool = propsPool_->get();
    return pool ? pool->GetPrefab(name) : nullptr;
}

void WorldBuilder::DespawnProp(engine::GameObject* prop) const {
    if (!prop) return;
    ObjectPool* pool = propsPool_->get();
    if (!pool || !pool->ReleaseObject(*prop)) engine::Destroy(prop);
}

void WorldBuilder::ThemeTearDown() {
    ObjectPool* pool = sectionsPool_.get();
    if (!pool || sectionsPoolTheme == ThemeInfo::currentIndex) return;
    engine::Transform& holder = pool->transform();
    for (size_t i = 0; i < holder.childCount(); ++i)
        if (auto* section = holder.GetChild(i)->gameObject().GetComponent<WorldSection>()) section->ThemeTearDown();
    // With -1 the next MakeSectionsPool sees a different theme for an index of 0 or more and
    // regenerates the sections before reusing them.
    sectionsPoolTheme = -1;
}

void WorldBuilder::UnloadSectionMeshes(int32_t keepTheme) {
    // The bake store keys themes by their asset name.
    std::optional<std::string> keep;
    // An id beyond the set, or one whose entry is null, leaves `keep` empty just as -1 does.
    if (const ThemeInfoSet* set = keepTheme >= 0 ? ThemeInfoSet::instance() : nullptr;
        set && keepTheme < static_cast<int32_t>(set->data.size()) && set->data[static_cast<size_t>(keepTheme)])
        keep = set->data[static_cast<size_t>(keepTheme)]->name();
    VertexBakeConfig::UnloadAllBakes(keep);
}
