#include "engine/resources/Resources.h"
#include "online/Translation.h"
#include "online/tests/OnlineTestSupport.h"

#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

class TranslationTest : public OnlineTest {
protected:
    void TearDown() override
    {
        OnlineTest::TearDown();
        Translation::Recreate();
    }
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
        engine::Resources::SetRoot(dir_ / "content");
    }
};

TEST_F(TranslationTest, LanguageComesFromTheSystemLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"English", "en"},      {"Portuguese", "pt-PT"},       {"Dutch", "en"},   {"Chinese", "en"},
        {"ChineseSimplified", "zh-CN"}, {"ChineseTraditional", "zh-TW"}, {"Norwegian", "no"}, {"", "en"},
    };
    for (const auto& [system, code] : cases) {
        EXPECT_EQ(Translation::LanguageFor(system), code) << system;
    }
    EXPECT_EQ(Translation::ValidLanguages.size(), 18u);
    OnlineEnvironment::Get().systemLanguage = "German";
    Translation::Recreate();
    EXPECT_EQ(Translation::Language(), "de");
    EXPECT_EQ(Translation::Get("popup.cancel"), "Abbrechen");
}

TEST_F(TranslationTest, LayersOverrideInOrder)
{
    UseContent({{"Common/Translation/en", R"({"a":"common","b":"common","c":"common","n":5})"},
                {"Zorbi/Translation/en", R"({"b":"game","c":"game"})"},
                {"Zorbi/Translation/Shared/en", R"({"c":"shared"})"}});
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "common");
    EXPECT_EQ(Translation::Get("b"), "game");
    EXPECT_EQ(Translation::Get("c"), "shared");
    EXPECT_EQ(Translation::Get("n"), "");  // not a text
    EXPECT_EQ(Translation::Get("missing"), "");
    EXPECT_EQ(Translation::Get(std::nullopt), "");
    EXPECT_EQ(Translation::Str("t9n:b"), "game");
    EXPECT_EQ(Translation::Str("plain b"), "plain b");
    EXPECT_EQ(Translation::Str(std::nullopt), "");
}

TEST_F(TranslationTest, OverrideFileAppliesOnlyWhenNewerThanTheApp)
{
    UseContent({{"Common/Translation/en", R"({"a":"base"})"}});
    const fs::path folder = OnlineEnvironment::Get().filesDir / "translations" / "en";
    OnlineEnvironment::Get().appVersion = "1.4";
    Write(folder / "1.4.json", R"({"a":"same version"})");
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "base");
    EXPECT_FALSE(fs::exists(folder / "1.4.json"));

    Write(folder / "1.4.1.json", R"({"a":"newer"})");
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "newer");

    fs::remove(folder / "1.4.1.json");
    Write(folder / "2.0.json", "not json");
    Translation::Recreate();
    EXPECT_EQ(Translation::Get("a"), "base");
    EXPECT_TRUE(fs::exists(folder / "2.0.json"));  // broken: ignored and left in place
}

TEST_F(TranslationTest, VersionsCompareByComponent)
{
    EXPECT_TRUE(Translation::IsNewerVersion("1.10", "1.9"));
    EXPECT_TRUE(Translation::IsNewerVersion("1.4.0", "1.4"));
    EXPECT_FALSE(Translation::IsNewerVersion("1.4", "1.4"));
    EXPECT_FALSE(Translation::IsNewerVersion("1.3.9", "1.4"));
    EXPECT_ANY_THROW((void)Translation::IsNewerVersion("v2", "1.0"));
}

TEST_F(TranslationTest, FormatFillsNumberedPlaceholdersAndKeepsMissingOnes)
{
    EXPECT_EQ(Translation::FormatText("{0} / {1} m", {"200", "500"}), "200 / 500 m");
    EXPECT_EQ(Translation::FormatText("{1}{0}{1}", {"a", "b"}), "bab");
    EXPECT_EQ(Translation::FormatText("{0} and {1} and {7}", {"x"}), "x and {1} and {7}");
    EXPECT_EQ(Translation::FormatText("{{0}} {0:N0} {", {"5"}), "{0} 5 {");
    Translation::Recreate();
    EXPECT_EQ(Translation::Format("common.version", {"1.2"}), "Version 1.2");
}

TEST_F(TranslationTest, ShippedTablesCoverEveryLanguage)
{
    const auto content = fs::path(ZS_CONTENT_DIR);
    auto table = [&](const std::string& name) {
        auto t = Translation::ParseTable(ReadFile(content / (name + ".json")));
        EXPECT_TRUE(t) << name;
        return t.value_or(std::map<std::string, std::string>{});
    };
    auto merged = [&](const std::string& code) {
        auto t = table("Common/Translation/" + code);
        for (auto& [k, v] : table("Zorbi/Translation/" + code)) {
            t[k] = v;
        }
        return t;
    };
    const auto en = merged("en");
    const std::regex placeholder(R"(\{(\d+)\})");
    auto placeholders = [&](const std::string& text) {
        std::set<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
            found.insert((*it)[1]);
        }
        return found;
    };
    for (const char* key : {"popup.okay", "popup.cancel", "common.tryourothergame", "common.version", "splash.loading",
                            "credits.createdby", "updatenag.title", "onlinereplays.NewerVersion",
                            "powerup.magnet.desc", "missions.rankingdistance"}) {
        EXPECT_FALSE(en.count(key) == 0 || en.at(key).empty()) << key;
    }
    for (const auto& code : Translation::ValidLanguages) {
        const auto t = merged(code);
        SCOPED_TRACE(code);
        for (const char* key : {"popup.okay", "popup.cancel", "common.version", "splash.loading", "credits.music",
                                "updatenag.desc", "iap.purchasesuccessful"}) {
            EXPECT_EQ(t.count(key), 1u) << key;
        }
        for (const auto& [key, text] : t) {
            ASSERT_EQ(en.count(key), 1u) << key << " has no English text";
            EXPECT_EQ(placeholders(text), placeholders(en.at(key))) << key;
        }
    }
}

}  // namespace
