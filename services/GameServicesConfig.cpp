/*
 * Turns the parsed JSON of the missions definitions into typed records and turns those records
 * back into JSON. Config::Setup drives the reading: ReadList constructs a record from each array
 * element, and the record's constructor pulls its own fields through the small helpers, recursing
 * for nested lists. An absent key is not an error, while a value of the wrong type throws out of
 * the whole chain. Ranks have to be read before achievement sets, because Achievement expands its
 * per-rank reward from the ranks already stored. The ToDictionary methods mirror the constructors,
 * but emit the expanded rewards and drop the multiplier.
 */
#include "services/GameServicesConfig.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

#include "services/MissionsCalendar.h"

using json = nlohmann::json;

namespace {

// Never returns, so callers use the checked value right after the test without an else branch.
[[noreturn]] void TypeError(const char* key, const char* expected)
{
    throw std::invalid_argument(std::string("missions definitions: \"") + key + "\" must be " + expected);
}

// Null means the key is absent. A key present with a JSON null still yields a pointer, and each
// caller decides whether null is acceptable. The pointer refers into `object` and is valid only as
// long as that is.
const json* Find(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json& RequireObject(const json& value, const char* what)
{
    if (!value.is_object()) {
        TypeError(what, "an object");
    }
    return value;
}

// An explicit null counts as absent here, unlike in ReadInteger, ReadList and ParseEnum, where it
// is a type error.
void ReadText(const json& object, const char* key, std::optional<std::string>& field)
{
    const json* value = Find(object, key);
    if (!value || value->is_null()) {
        return;
    }
    if (!value->is_string()) {
        TypeError(key, "a text");
    }
    field = value->get<std::string>();
}

// The JSON parser stores non-negative integers as unsigned and negative ones as signed, so the two
// forms are checked separately.
int64_t AsInteger(const json& value, const char* key)
{
    if (value.is_number_unsigned()) {
        // 9223372036854775808 is one above the int64_t maximum; without this test the cast would
        // turn it into a negative number.
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            TypeError(key, "a 64-bit integer");
        }
        return static_cast<int64_t>(value.get<uint64_t>());
    }
    // Numbers such as 10.0 and 1e3 are parsed as floating point and end here, even though their
    // value is whole.
    if (!value.is_number_integer()) {
        TypeError(key, "an integer (written without '.' or exponent)");
    }
    return value.get<int64_t>();
}

void ReadInteger(const json& object, const char* key, int64_t& field)
{
    if (const json* value = Find(object, key)) {
        field = AsInteger(*value, key);
    }
}

// Record needs a constructor taking a JSON object. Elements are appended in array order, which for
// ranks also fixes the rank numbers.
template <class Record>
void ReadList(const json& object, const char* key, std::vector<Record>& list)
{
    const json* value = Find(object, key);
    if (!value) {
        return;
    }
    if (!value->is_array()) {
        TypeError(key, "an array of objects");
    }
    for (const auto& element : *value) {
        list.emplace_back(RequireObject(element, key));
    }
}

// The position of the name in `names` becomes the enum value. The comparison is exact, so
// "greaterequal" does not match "GreaterEqual" and throws.
template <class Enum, std::size_t N>
Enum ParseEnum(const json& object, const char* key, const std::array<const char*, N>& names, Enum fallback)
{
    const json* value = Find(object, key);
    if (!value) {
        return fallback;
    }
    if (!value->is_string()) {
        TypeError(key, "a member name");
    }
    const auto& text = value->get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<Enum>(i);
        }
    }
    throw std::invalid_argument("missions definitions: \"" + text + "\" is no member of \"" + key + "\"");
}

// The order must follow the numeric values of the enumerators, since ParseEnum casts an index to
// the enum and ToString indexes with the enum: "Weekly" at index 2 is read as the Recurs with
// value 2.
constexpr std::array<const char*, 4> kRecursNames = {"Once", "Daily", "Weekly", "Monthly"};
constexpr std::array<const char*, 6> kComparisonNames = {"Equal", "NotEqual", "Greater",
                                                         "GreaterEqual", "Less", "LessEqual"};

// A field without a value writes no key at all, while an empty text is written as "".
void WriteText(json& object, const char* key, const std::optional<std::string>& field)
{
    if (field) {
        object[key] = *field;
    }
}

template <class Record>
json WriteList(const std::vector<Record>& list)
{
    // Starting from an explicit array makes an empty list come out as []. A default json value
    // would stay null, which ReadList rejects.
    json array = json::array();
    for (const auto& record : list) {
        array.push_back(record.ToDictionary());
    }
    return array;
}

// Absent and null both give the minimum date. For an end date this closes the window for any later
// time; for a start date it leaves the window open from the beginning.
int64_t ReadDate(const json& object, const char* key)
{
    const json* value = Find(object, key);
    if (!value || value->is_null()) {
        return MissionsCalendar::MIN_TICKS;
    }
    if (!value->is_string()) {
        TypeError(key, "a date text");
    }
    return MissionsCalendar::ParseDate(value->get_ref<const std::string&>());
}

} // namespace

// at() throws std::out_of_range for a value outside the table instead of reading past it.
const char* ToString(GameServices::Recurs value) { return kRecursNames.at(static_cast<std::size_t>(value)); }
const char* ToString(GameServices::Comparison value) { return kComparisonNames.at(static_cast<std::size_t>(value)); }

GameServices::Rank::Rank(const json& object)
{
    ReadText(object, "id", id_);
    ReadText(object, "title", title_);
    ReadText(object, "desc", desc_);
    ReadText(object, "stat", stat_);
    ReadInteger(object, "value", value_);
    ReadText(object, "rewardId", rewardId_);
    ReadInteger(object, "qty", qty_);
    ReadText(object, "image", image_);
    if (const json* value = Find(object, "multiplier")) {
        // The number must be written as floating point: 2.0 passes, 2 throws.
        if (!value->is_number_float()) {
            TypeError("multiplier", "a decimal number (\"1.0\", not \"1\")");
        }
        multiplier = value->get<double>();
        // This flag is shared by the engine, not kept per rank, and is set as soon as one rank
        // carries the key, even with a factor of 1.0.
        GameServices::usingRankingMultiplier = true;
    }
}

// Leaving out the multiplier loses no reward amounts, because Achievement writes its per-rank
// rewards with the factor already applied.
json GameServices::Rank::ToDictionary() const
{
    json object = json::object();
    WriteText(object, "id", id_);
    WriteText(object, "title", title_);
    WriteText(object, "desc", desc_);
    WriteText(object, "stat", stat_);
    object["value"] = value_;
    WriteText(object, "rewardId", rewardId_);
    object["qty"] = qty_;
    WriteText(object, "image", image_);
    return object;
}

GameServices::Reward::Reward(const json& object)
{
    ReadText(object, "id", id_);
    ReadText(object, "title", title_);
}

json GameServices::Reward::ToDictionary() const
{
    json object = json::object();
    WriteText(object, "id", id_);
    WriteText(object, "title", title_);
    return object;
}

GameServices::Condition::Condition(const json& object)
{
    ReadText(object, "stat", stat_);
    comparison_ = ParseEnum(object, "comparison", kComparisonNames, Comparison::Equal);
    ReadInteger(object, "value", value_);
}

json GameServices::Condition::ToDictionary() const
{
    json object = json::object();
    WriteText(object, "stat", stat_);
    object["comparison"] = ToString(comparison_);
    object["value"] = value_;
    return object;
}

// The measured value stands on the left: with Greater and a target of 5, 5 fails and 6 holds.
bool GameServices::Condition::Holds(int64_t value) const
{
    switch (comparison_) {
    case Comparison::Equal: return value == value_;
    case Comparison::NotEqual: return value != value_;
    case Comparison::Greater: return value > value_;
    case Comparison::GreaterEqual: return value >= value_;
    case Comparison::Less: return value < value_;
    case Comparison::LessEqual: return value <= value_;
    }
    // Reached only when comparison_ holds a number that is none of the enumerators.
    return false;
}

GameServices::AchReward::AchReward(const json& object)
{
    ReadText(object, "rankId", rankId_);
    ReadText(object, "rewardId", rewardId_);
    ReadInteger(object, "qty", qty_);
}

GameServices::AchReward::AchReward(std::optional<std::string> rankId, std::optional<std::string> rewardId, int64_t qty)
    : rankId_(std::move(rankId)), rewardId_(std::move(rewardId)), qty_(qty)
{
}

json GameServices::AchReward::ToDictionary() const
{
    json object = json::object();
    WriteText(object, "rankId", rankId_);
    WriteText(object, "rewardId", rewardId_);
    object["qty"] = qty_;
    return object;
}

GameServices::Achievement::Achievement(const json& object)
{
    ReadText(object, "id", id_);
    ReadText(object, "title", title_);
    ReadText(object, "desc", desc_);
    ReadList(object, "conditions", conditions_);
    ReadList(object, "rewards", rewards_);
    // The short form is expanded while reading, into one AchReward for each rank known at this
    // moment. If no ranks were stored yet, the loop would add nothing and the reward would vanish
    // without an error.
    if (const json* perRank = Find(object, "reward")) {
        RequireObject(*perRank, "reward");
        int64_t qty = 0;
        ReadInteger(*perRank, "qty", qty);
        std::optional<std::string> rewardId;
        ReadText(*perRank, "rewardId", rewardId);
        const double base = static_cast<double>(qty);
        for (int i = 0; i < GetRankCount(); ++i) {
            // The factor passes through single precision on purpose: 100 x 0.7f is 69.99..., so 69.
            const double factor = static_cast<double>(GetRankMultiplier(i));
            // The cast cuts toward zero: a qty of 5 with a factor of 1.5 gives 7.5 and is stored
            // as 7. A missing rewardId becomes an empty text here, not a missing value.
            rewards_.emplace_back(GetRankID(i), rewardId.value_or(std::string()), static_cast<int64_t>(base * factor));
        }
    }
    ReadText(object, "image", image_);
}

json GameServices::Achievement::ToDictionary() const
{
    json object = json::object();
    WriteText(object, "id", id_);
    WriteText(object, "title", title_);
    WriteText(object, "desc", desc_);
    object["conditions"] = WriteList(conditions_);
    object["rewards"] = WriteList(rewards_);
    WriteText(object, "image", image_);
    return object;
}

GameServices::AchievementSet::AchievementSet(const json& object)
{
    ReadText(object, "id", id_);
    ReadText(object, "name", name_);
    starts_ = ReadDate(object, "starts");
    ends_ = ReadDate(object, "ends");
    recurs_ = ParseEnum(object, "recurs", kRecursNames, Recurs::Once);
    ReadList(object, "achievements", achievements_);
}

json GameServices::AchievementSet::ToDictionary() const
{
    json object = json::object();
    WriteText(object, "id", id_);
    WriteText(object, "name", name_);
    // Both dates are written even if the source had none, so an absent date comes back as the
    // explicit minimum date.
    object["starts"] = MissionsCalendar::FormatDate(starts_);
    object["ends"] = MissionsCalendar::FormatDate(ends_);
    object["recurs"] = ToString(recurs_);
    object["achievements"] = WriteList(achievements_);
    return object;
}

GameServices::Language::Language(const json& object)
{
    for (const auto& [token, text] : RequireObject(object, "loc").items()) {
        if (!text.is_string()) {
            // The error names the token itself, not "loc", so the faulty entry can be found in a
            // large table.
            TypeError(token.c_str(), "a text");
        }
        text_[token] = text.get<std::string>();
    }
}

json GameServices::Language::ToDictionary() const { return json(text_); }

std::string GameServices::Language::Get(const std::string& token) const
{
    const auto it = text_.find(token);
    return it != text_.end() ? it->second : "!![[ " + token + " ]]!!";
}

GameServices::Localisation::Localisation(const json& object)
{
    for (const auto& [code, table] : RequireObject(object, "loc").items()) {
        langs_.emplace(code, Language(table));
    }
}

json GameServices::Localisation::ToDictionary() const
{
    json object = json::object();
    for (const auto& [code, language] : langs_) {
        object[code] = language.ToDictionary();
    }
    return object;
}

void GameServices::Config::Setup(const json& top)
{
    RequireObject(top, "missions definitions");
    // The order of these calls counts, not the order of keys in the text: "achSets" may stand
    // before "ranks" in the JSON.
    ReadList(top, "ranks", ranks_);
    ReadList(top, "rewards", rewards_);
    ReadList(top, "achSets", achSets_);
    // The elements are plain texts, so ReadList, which demands objects, cannot be used.
    if (const json* stats = Find(top, "stats")) {
        if (!stats->is_array()) {
            TypeError("stats", "an array of texts");
        }
        for (const auto& name : *stats) {
            if (!name.is_string()) {
                TypeError("stats", "an array of texts");
            }
            stats_.push_back(name.get<std::string>());
        }
    }
    if (const json* loc = Find(top, "loc")) {
        loc_ = Localisation(*loc);
    }
}

json GameServices::Config::ToDictionary() const
{
    json object = json::object();
    object["ranks"] = WriteList(ranks_);
    object["rewards"] = WriteList(rewards_);
    object["achSets"] = WriteList(achSets_);
    object["stats"] = stats_;
    object["loc"] = loc_.ToDictionary();
    return object;
}

// With duplicate ids the lowest position wins. A rank without an id matches nothing, not even an
// empty `id`.
int GameServices::Config::RankPosition(const std::string& id) const
{
    for (std::size_t i = 0; i < ranks_.size(); ++i) {
        if (ranks_[i].id_ == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
