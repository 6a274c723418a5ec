/*
 * Checks the folders, language, country and identifier that Application reports while environment
 * variables are set for the length of a case. ScopedEnv puts the earlier values back when it goes
 * out of scope, so one case's environment does not reach the next. The configured folders are
 * process-wide and stay as the last ConfigureFolders call left them.
 */
#include "engine/application/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// Sets a variable, or unsets it when the value is null, until the end of the scope. The name
// pointer is kept rather than copied, so the name must outlive the object, as a string literal
// does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // had_ tells a variable that was unset from one that was set but empty.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(Application, DataDirOptionHoldsDataAndCache) {
    const fs::path dir = fs::temp_directory_path() / "zs-app-datadir";
    // A folder left by an earlier run would let the is_directory check pass without
    // ConfigureFolders creating anything.
    fs::remove_all(dir);
    engine::Application::ConfigureFolders("game", dir);
    EXPECT_EQ(engine::Application::persistentDataPath(), dir);
    EXPECT_EQ(engine::Application::temporaryCachePath(), dir / "cache");
    EXPECT_TRUE(fs::is_directory(dir / "cache"));
    fs::remove_all(dir);
}

TEST(Application, XdgValuesCountOnlyWhenAbsolute) {
    const fs::path home = fs::temp_directory_path() / "zs-app-home";
    const fs::path xdg = fs::temp_directory_path() / "zs-app-xdg";
    // Points the fallback at a temporary folder, so the expected paths do not depend on the user's
    // real home.
    ScopedEnv homeEnv("HOME", home.c_str());
    struct Case {
        const char* value;
        fs::path expected;
    };
    // Unset, empty and relative values all end in the home fallback; only the last, absolute one
    // is used itself.
    for (const Case& c : {Case{nullptr, home / ".local/share/game"}, Case{"", home / ".local/share/game"},
                          Case{"relative/dir", home / ".local/share/game"}, Case{xdg.c_str(), xdg / "game"}}) {
        ScopedEnv dataEnv("XDG_DATA_HOME", c.value);
        engine::Application::ConfigureFolders("game");
        EXPECT_EQ(engine::Application::persistentDataPath(), c.expected) << (c.value ? c.value : "(unset)");
    }
    fs::remove_all(home);
    fs::remove_all(xdg);
}

TEST(Application, LanguageAndCountryFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
        const char* country;
    };
    // "C" is too short for a language code and "" leaves no locale at all, so both give "en"; "fr"
    // has a language but no underscore, hence no country.
    for (const Case& c : {Case{"de_DE.UTF-8", "de", "DE"}, Case{"pt_BR", "pt", "BR"}, Case{"C", "en", ""},
                          Case{"", "en", ""}, Case{"fr", "fr", ""}}) {
        ScopedEnv all("LC_ALL", c.locale);
        // Unset so that the row with an empty LC_ALL does not fall through to the locale of the
        // machine running the test.
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", nullptr);
        EXPECT_EQ(engine::Application::systemLanguage(), c.language) << c.locale;
        EXPECT_EQ(engine::Application::systemCountry(), c.country) << c.locale;
    }
}

TEST(Application, LanguageNameFromTheLocale) {
    struct Case {
        const char* all;
        const char* lang;
        const char* name;
    };
    // The second row shows an empty LC_ALL giving way to LANG, and the third a set LC_ALL beating
    // it. "xx_YY" is a well-formed code that the name table lacks, hence "Unknown".
    for (const Case& c : {Case{nullptr, "ja_JP.UTF-8", "Japanese"}, Case{"", "th_TH.UTF-8", "Thai"},
                          Case{"ru_RU.UTF-8", "de_DE.UTF-8", "Russian"}, Case{"zh_CN.UTF-8", nullptr, "ChineseSimplified"},
                          Case{"zh_SG", nullptr, "ChineseSimplified"}, Case{"zh_TW.UTF-8", nullptr, "ChineseTraditional"},
                          Case{"zh_HK", nullptr, "ChineseTraditional"}, Case{"zh", nullptr, "Chinese"},
                          Case{"nb_NO.UTF-8", nullptr, "Norwegian"}, Case{"pt_BR", nullptr, "Portuguese"},
                          Case{"nl_NL", nullptr, "Dutch"}, Case{"C.UTF-8", nullptr, "English"},
                          Case{"POSIX", nullptr, "English"}, Case{nullptr, nullptr, "English"},
                          Case{"xx_YY", nullptr, "Unknown"}}) {
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", nullptr);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(engine::Application::systemLanguageName(), c.name) << (c.all ? c.all : "") << "/" << (c.lang ? c.lang : "");
    }
}

TEST(Application, DeviceIdentifierIsStable) {
    const std::string& first = engine::Application::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    // Equal addresses show that both calls return the same static string, not merely equal text.
    EXPECT_EQ(&first, &engine::Application::deviceUniqueIdentifier());
}

} // namespace
