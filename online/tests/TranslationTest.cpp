/*
 * Checks how a key becomes a text: the choice of language, the order of the table layers, signed
 * override files, version comparison and the filling of placeholders. Most of the state is static,
 * so a test first sets the environment, the content root and the files, then calls
 * Translation::Recreate or Start to build the tables from them, and then asks for texts; changes
 * made later have no effect until the next rebuild. The last three tests go through the shipped
 * content instead of tables of their own.
 */
#include "core/Global.h"
#include "engine/application/Application.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/SystemFonts.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "online/BriskoKey.h"
#include "online/Translation.h"
#include "online/TranslationText.h"
#include "online/tests/OnlineTestSupport.h"
#include "online/tests/SignedTextTestSupport.h"
#include "platform/Platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using online_testing::SignWithTestKey;

/// An application object that lists the game's additional translation folder.
class SharedTablesGlobal : public engine::Cloneable<SharedTablesGlobal, Global> {
public:
    // Names a folder below the game's translation folder, so "Shared" stands for
    // Zorbi/Translation/Shared/<language>.json.
    [[nodiscard]] std::vector<std::string> GetAdditionalTranslationFiles() const override { return {"Shared"}; }
};

class TranslationTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // Override files are accepted by their signature, so the key must be the one whose private
        // half SignWithTestKey uses.
        ASSERT_TRUE(BriskoKey::SetPublicKey(Fixture("sign-test.pub")));
    }
    void TearDown() override
    {
        ASSERT_TRUE(BriskoKey::SetPublicKey(ReadFile(std::string(ZS_CONTENT_DIR) + "/Zorbi/Settings/SigningKey.txt")));
        OnlineTest::TearDown();
        // The tables are static and would otherwise still hold this test's texts, so they are
        // built again after the base teardown. The hook below outlives the test for the same
        // reason.
        Translation::Recreate();
        engine::Text::resolveKey = nullptr;
    }
    // Creates the folders on the way. Binary mode keeps the bytes as they are, which matters for
    // signed texts, where one changed byte breaks the signature.
    void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    /// A content root of the test's own, with the given tables.
    void UseContent(const std::vector<std::pair<std::string, std::string>>& tables)
    {
        for (const auto& [name, json] : tables) {
            Write(dir_ / "content" / (name + ".json"), json);
        }
        // Set once all the tables are written. From here on the shipped texts are out of reach, so
        // a key absent from the given tables has no text.
        engine::Resources::SetRoot(dir_ / "content");
    }
};

TEST_F(TranslationTest, LanguageComesFromTheSystemLanguage)
{
    // Languages without a table fall back to English, and so does an empty name. "Chinese" alone
    // does not say which script, so it falls back too; just the two precise names select a Chinese
    // table.
    const std::pair<const char*, const char*> cases[] = {
        {"English", "en"},      {"Portuguese", "pt-PT"},       {"Dutch", "en"},   {"Chinese", "en"},
        {"ChineseSimplified", "zh-CN"}, {"ChineseTraditional", "zh-TW"}, {"Norwegian", "no"}, {"", "en"},
    };
    for (const auto& [system, code] : cases) {
        EXPECT_EQ(Translation::LanguageFor(system), code) << system;
    }
    // A fixed count, so that adding or dropping a language is noticed here.
    EXPECT_EQ(Translation::ValidLanguages.size(), 18u);
    // This part uses the shipped tables: "Abbrechen" comes from the German one. The system
    // language is read when the tables are rebuilt.
    OnlineEnvironment::Get().systemLanguage = "German";
    Translation::Recreate();
    EXPECT_EQ(Translation::Language(), "de");
    EXPECT_EQ(Translation::Get("popup.cancel"), "Abbrechen");
}

TEST_F(TranslationTest, LayersOverrideInOrder)
{
    // One key for each depth: "a" is in the common table alone, "b" is replaced by the game's
    // table, and "c" is in all three. "n" holds a number, which is not taken as a text.
    UseContent({{"Common/Translation/en", R"({"a":"common","b":"common","c":"common","n":5})"},
                {"Zorbi/Translation/en", R"({"b":"game","c":"game"})"},
                {"Zorbi/Translation/Shared/en", R"({"c":"shared"})"}});
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("c"), "game");  // no application object lists "Shared"
    // The extra folder is found through the application object, so the object must exist before
    // the rebuild; that is what turns "c" from "game" into "shared".
    engine::GameObject::Create("App")->AddComponent<SharedTablesGlobal>();
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "common");
    EXPECT_EQ(Translation::Get("b"), "game");
    EXPECT_EQ(Translation::Get("c"), "shared");
    EXPECT_EQ(Translation::Get("n"), "");  // not a text
    EXPECT_EQ(Translation::Get("missing"), "");
    EXPECT_EQ(Translation::Get(std::nullopt), "");
    // Str translates just what carries the "t9n:" prefix and returns other texts unchanged, while
    // Get takes the bare key.
    EXPECT_EQ(Translation::Str("t9n:b"), "game");
    EXPECT_EQ(Translation::Str("plain b"), "plain b");
    EXPECT_EQ(Translation::Str(std::nullopt), "");
}

// The version is in the file's name. Three files are tried against app version 1.4: one of the
// same version, a newer one and a newer one that cannot be parsed.
TEST_F(TranslationTest, OverrideFileAppliesOnlyWhenNewerThanTheApp)
{
    UseContent({{"Common/Translation/en", R"({"a":"base"})"}});
    const fs::path folder = OnlineEnvironment::Get().filesDir / "translations" / "en";
    OnlineEnvironment::Get().appVersion = "1.4";
    // Not signed, as it is not needed: the version rules the file out, and the outdated file is
    // deleted.
    Write(folder / "1.4.json", R"({"a":"same version"})");
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "base");
    EXPECT_FALSE(fs::exists(folder / "1.4.json"));

    Write(folder / "1.4.1.json", SignWithTestKey(R"({"a":"newer"})"));
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "newer");

    // Removed so that 2.0 is the only candidate and its failure cannot be hidden by a good file.
    fs::remove(folder / "1.4.1.json");
    // Properly signed, so it is the parsing that fails here and not the signature.
    Write(folder / "2.0.json", SignWithTestKey("not json"));
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "base");
    EXPECT_TRUE(fs::exists(folder / "2.0.json"));  // broken: ignored and left in place
}

// Runs the real start-up path: the language comes from the process's locale variables, the folders
// from the application's configuration and the version from the platform's options. Connecting
// comes before Start, because Start builds the tables from the environment.
TEST_F(TranslationTest, StartTakesTheSystemsLanguageAndTheDataFolder)
{
    struct Locale {
        const char* name;
        // Empty means the variable was not set, which is different from being set to an empty
        // text; the two are restored differently.
        std::optional<std::string> saved;
    } vars[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they must be gone for the value set
    // below to count.
    for (auto& v : vars) {
        if (const char* value = std::getenv(v.name)) {
            v.saved = value;
        }
        ::unsetenv(v.name);
    }
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    // Has to come before the connection to the platform, which derives the files and cache folders
    // checked below from this data folder.
    engine::Application::ConfigureFolders("game", dir_ / "data");
    engine::GameObject::Create("App")->AddComponent<SharedTablesGlobal>();
    {
        platform::PlatformOptions options;
        options.versionName = "2.3";
        // Lives in this inner block only; the checks further down show that the environment keeps
        // its values once the platform object is gone.
        platform::Platform phone(options);
        OnlineEnvironment::ConnectToPlatform();
        Translation::Start();
    }
    // Restored before the first assertion, because a failing ASSERT leaves the function at once
    // and would leave the locale changed for later tests.
    for (auto& v : vars) {
        v.saved ? ::setenv(v.name, v.saved->c_str(), 1) : ::unsetenv(v.name);
    }
    const auto& env = OnlineEnvironment::Get();
    EXPECT_EQ(env.filesDir, dir_ / "data" / "files");
    EXPECT_EQ(env.cacheDir, dir_ / "data" / "cache" / "app");
    for (const fs::path& folder : {env.filesDir, env.cacheDir}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The mask keeps the permission bits and drops the file type, which st_mode also holds.
        // 0700 gives access to the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(env.systemLanguage, "Japanese");
    // The language and the country both come from "ja_JP.UTF-8": "ja" leads to Japanese and "JP"
    // is the country.
    EXPECT_EQ(env.countryCode, "JP");
    EXPECT_EQ(env.appVersion, "2.3");
    EXPECT_EQ(env.deviceId, engine::Application::deviceUniqueIdentifier());
    EXPECT_EQ(Translation::Language(), "ja");
    EXPECT_EQ(Translation::Get("shared.play"), "プレイ");
    EXPECT_EQ(engine::SystemFonts::preferredLanguage(), "ja");
    // A static setting, cleared so that later tests choose their fonts without a preference.
    engine::SystemFonts::SetPreferredLanguage("");
}

// Uses version 9.0 against app version 1.0 throughout, so a refusal cannot be due to the version
// and must come from the signature or the folder.
TEST_F(TranslationTest, PlantedOverrideIsRefused)
{
    UseContent({{"Common/Translation/en", R"({"a":"base"})"}});
    OnlineEnvironment::Get().appVersion = "1.0";
    const fs::path translations = OnlineEnvironment::Get().filesDir / "translations";
    // Unsigned, or signed for another text: refused and left where it is.
    for (const std::string& planted : {std::string(R"({"a":"planted"})"),
                                       SignWithTestKey(R"({"a":"signed"})") + " "}) {
        Write(translations / "en" / "9.0.json", planted);
        Translation::Recreate();
        EXPECT_EQ(Translation::Get("a"), "base");
        EXPECT_TRUE(fs::exists(translations / "en" / "9.0.json"));
    }
    // A folder others could write into is made private before anything in it is read.
    fs::permissions(translations, fs::perms::all);
    // This file is good, so it shows that a folder with open permissions is corrected and then
    // used, not skipped.
    Write(translations / "en" / "9.0.json", SignWithTestKey(R"({"a":"signed"})"));
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "signed");
    for (const fs::path& folder : {OnlineEnvironment::Get().filesDir, translations, translations / "en"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // A folder that belongs to someone else is not read at all.
    if (::geteuid() == 0) {
        // Giving a folder to another user takes root rights, so this part runs for root alone. The
        // file in it is the one just accepted; the owner is all that has changed.
        ASSERT_EQ(::chown((translations / "en").c_str(), 65534, 65534), 0);
        Translation::Recreate();
        EXPECT_EQ(Translation::Get("a"), "base");
    }
}

// Covers both ways for a label to get its text: a "t9n:" text resolved by the label itself, and a
// TranslationText component that writes into the label beside it.
TEST_F(TranslationTest, ContentTextsShowTheirKeysText)
{
    UseContent({{"Common/Translation/en", R"({"home.play":"Play","home.shop":"Shop"})"}});
    Translation::Start();
    auto* keyed = engine::GameObject::Create("Keyed");
    auto* label = keyed->AddComponent<engine::Text>();
    EXPECT_EQ(label->text(), "");
    auto* fromTemplate = engine::GameObject::Create("Template");
    // Inactive while the text is set, so that the label already has its key when it is switched
    // on.
    fromTemplate->SetActive(false);
    fromTemplate->AddComponent<engine::Text>()->SetText("t9n:home.shop");
    fromTemplate->SetActive(true);
    EXPECT_EQ(fromTemplate->GetComponent<engine::Text>()->text(), "Shop");

    auto* component = keyed->AddComponent<TranslationText>();
    component->key = "home.play";
    // The key was set after the component was added, so a frame has to pass before the label shows
    // its text.
    engine_.Step(1.0 / 60);
    EXPECT_EQ(label->text(), "Play");
    // An empty key means there is nothing to translate: the label's own text must stay and not be
    // replaced by an empty one.
    component->key = "";
    label->SetText("kept");
    component->UpdateText();
    EXPECT_EQ(label->text(), "kept");
}

TEST_F(TranslationTest, VersionsCompareByComponent)
{
    // As plain text "1.10" would sort before "1.9"; compared by number, 10 is greater than 9. When
    // all shared parts are equal, the version with more parts is the newer, so 1.4.0 follows 1.4.
    EXPECT_TRUE(Translation::IsNewerVersion("1.10", "1.9"));
    EXPECT_TRUE(Translation::IsNewerVersion("1.4.0", "1.4"));
    EXPECT_FALSE(Translation::IsNewerVersion("1.4", "1.4"));
    EXPECT_FALSE(Translation::IsNewerVersion("1.3.9", "1.4"));
    // A part that is no number throws instead of counting as 0, so callers must expect an
    // exception for odd names.
    EXPECT_ANY_THROW((void)Translation::IsNewerVersion("v2", "1.0"));
}

TEST_F(TranslationTest, FormatFillsNumberedPlaceholdersAndKeepsMissingOnes)
{
    EXPECT_EQ(Translation::FormatText("{0} / {1} m", {"200", "500"}), "200 / 500 m");
    EXPECT_EQ(Translation::FormatText("{1}{0}{1}", {"a", "b"}), "bab");
    // A placeholder without an argument stays visible in the text.
    EXPECT_EQ(Translation::FormatText("{0} and {1} and {7}", {"x"}), "x and {1} and {7}");
    // Doubled braces stand for literal ones, so "{{0}}" becomes "{0}". A number format has no
    // effect on an argument that is already a text, and a lone brace at the end is kept.
    EXPECT_EQ(Translation::FormatText("{{0}} {0:N0} {", {"5"}), "{0} 5 {");
    Translation::Recreate();
    EXPECT_EQ(Translation::Format("common.version", {"1.2"}), "Version 1.2");
}

TEST_F(TranslationTest, NumbersFollowTheLanguagesCulture)
{
    struct Case {
        const char* code;
        const char* format;
        Translation::Arg value;
        const char* expected;
    };
    // For example, 1234.56 with one decimal in French is rounded to 1234,6 and grouped with a
    // no-break space. Grouping needs the N format and at least four digits, so 999 stays as it is.
    // An unknown code such as "xx" formats as English does.
    const Case cases[] = {
        {"en", "{0:N0} coins", 1234567, "1,234,567 coins"},
        {"de", "{0:N0} Münzen", 1234567, "1.234.567 Münzen"},
        {"ru", "{0:N0}", 12345, "12\u00a0345"},
        {"fr", "{0:N1} km", 1234.56, "1\u00a0234,6 km"},
        {"ja", "{0:N2}", -1234.5, "-1,234.50"},
        {"de", "{0}", 2.5, "2,5"},
        {"de", "{0}", 12345, "12345"},  // plain whole numbers are not grouped
        {"en", "{0:F1} s", 3.0, "3.0 s"},
        {"en", "{0:D3}", 7, "007"},
        {"pt-PT", "{0:N0}", 999, "999"},
        {"xx", "{0:N0}", 1000, "1,000"},
        {"en", "{0:N0} {1}", 5, "5 {1}"},
    };
    for (const Case& c : cases) {
        std::string expected = c.expected;
        for (std::size_t at; (at = expected.find("\\u00a0")) != std::string::npos;) {
            expected.replace(at, 6, "\u00a0");
        }
        // The culture is passed in, so the language of the loaded tables plays no part.
        EXPECT_EQ(Translation::FormatText(c.format, {c.value}, TranslationCulture::For(c.code)), expected) << c.code << " " << c.format;
    }
    EXPECT_EQ(TranslationCulture::For("no").name, "nb-NO");
    EXPECT_EQ(TranslationCulture::For("zh-TW").name, "zh-TW");
}

TEST_F(TranslationTest, ShippedTablesCoverEveryLanguage)
{
    const auto content = fs::path(ZS_CONTENT_DIR);
    // A file that cannot be parsed is reported and then counts as empty, so the other languages
    // are still checked in the same run.
    auto table = [&](const std::string& name) {
        auto t = Translation::ParseTable(ReadFile(content / (name + ".json")));
        EXPECT_TRUE(t) << name;
        return t.value_or(std::map<std::string, std::string>{});
    };
    // Puts the layers together in the order used at run time, common, then game, then shared, each
    // replacing the keys before it.
    auto merged = [&](const std::string& code) {
        auto t = table("Common/Translation/" + code);
        for (const std::string layer : {"Zorbi/Translation/", "Zorbi/Translation/Shared/"}) {
            for (auto& [k, v] : table(layer + code)) {
                t[k] = v;
            }
        }
        return t;
    };
    const auto en = merged("en");
    const std::regex placeholder(R"(\{(\d+)\})");
    // A set, because a translation may change the order of placeholders or repeat one; what counts
    // is that the same numbers occur. "{0} / {1} m" gives 0 and 1.
    auto placeholders = [&](const std::string& text) {
        std::set<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
            found.insert((*it)[1]);
        }
        return found;
    };
    // Checked against English first, since the loops below measure the other languages by the
    // English table and would not notice a key absent from all of them.
    for (const char* key : {"popup.okay", "popup.cancel", "common.tryourothergame", "common.version", "splash.loading",
                            "credits.createdby", "updatenag.title", "onlinereplays.NewerVersion",
                            "powerup.magnet.desc", "missions.rankingdistance"}) {
        EXPECT_FALSE(en.count(key) == 0 || en.at(key).empty()) << key;
    }
    for (const auto& code : Translation::ValidLanguages) {
        const auto t = merged(code);
        SCOPED_TRACE(code);
        // Every language has a text for every key the game shows.
        for (const auto& [key, text] : en) {
            EXPECT_FALSE(t.count(key) == 0 || t.at(key).empty()) << key;
        }
        for (const auto& [key, text] : t) {
            // Stops before en.at, which would throw for such a key.
            ASSERT_EQ(en.count(key), 1u) << key << " has no English text";
            EXPECT_EQ(placeholders(text), placeholders(en.at(key))) << key;
        }
    }
}

TEST_F(TranslationTest, EveryKeyInContentHasAnEnglishText)
{
    // Without an application object that lists "Shared", keys that exist in that folder alone
    // would be reported as having no text.
    engine::GameObject::Create("App")->AddComponent<SharedTablesGlobal>();
    Translation::Recreate();
    // Two ways content refers to a key: a "t9n:" text, caught by the first group, or a
    // TranslationText component's key, caught by the second. An empty key matches neither and is
    // passed over.
    const std::regex keyed(R"re("text": *"t9n:([^"]+)"|"type": *"TranslationText", *"key": *"([^"]+)")re");
    std::size_t found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ZS_CONTENT_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".prefab.json") && !name.ends_with(".scene.json")) {
            continue;
        }
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), keyed), end; it != end; ++it) {
            // One alternative matches at a time, so the group that took part holds the key.
            const std::string key = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            EXPECT_FALSE(Translation::Get(key).empty()) << key << " in " << entry.path();
            ++found;
        }
    }
    // Without this the test would pass with nothing checked if the content's layout changed and
    // the pattern no longer matched.
    EXPECT_GT(found, 0u);
}

TEST_F(TranslationTest, EveryShippedTextHasGlyphsInAnInstalledFont)
{
    const auto font = engine::Font::Default();
    ASSERT_TRUE(font);
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZS_CONTENT_DIR))) {
        const auto path = entry.path().string();
        // Picks the tables by their place, a JSON file somewhere below a Translation folder, so
        // new languages and layers are included without a list.
        if (path.find("/Translation/") == std::string::npos || entry.path().extension() != ".json") {
            continue;
        }
        const auto table = Translation::ParseTable(ReadFile(entry.path()));
        ASSERT_TRUE(table) << path;
        for (const auto& [key, text] : *table) {
            // Decoded first, because a glyph belongs to a whole code point and not to a byte of
            // UTF-8.
            const auto missing = font->Uncovered(engine::DecodeUtf8(text));
            std::string shown;
            for (char32_t c : missing) {
                // At least four hexadecimal digits, padded with zeros, so é would show as "
                // U+00E9". This also makes characters readable that the console may be unable to
                // draw.
                shown += " U+" + fmt::format("{:04X}", static_cast<unsigned>(c));
            }
            EXPECT_TRUE(missing.empty()) << path << " " << key << " has no glyph for" << shown;
        }
    }
}

}  // namespace
