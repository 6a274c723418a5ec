/*
 * Gives the online tests a private folder, a trusted test certificate and a running engine, and
 * lets them wait for network answers by stepping frames. OnlineTest::SetUp saves the shared
 * environment before changing it, and TearDown restores it.
 */
#include "online/tests/OnlineTestSupport.h"

#include "core/Global.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "online/BriskoHttpCert.h"

#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Fixture(const std::string& name)
{
    return ReadFile(std::filesystem::path(ZS_FIXTURES_DIR) / "online" / name);
}

// The limit is real time, while each step advances the engine by a fixed 1/60 second.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine::Engine::Current().Step(1.0 / 60);
    }
    return true;
}

// Wraps the handler already set, so it runs first and the wait ends after it.
void Await(const BriskoHttp::Ptr& http)
{
    bool called = false;
    auto previous = std::move(http->onResponse);
    http->onResponse = [&called, previous](BriskoHttp& h) {
        if (previous) {
            previous(h);
        }
        called = true;
    };
    ASSERT_TRUE(PumpUntil([&] { return called; }, std::chrono::seconds(30)));
}

void OnlineTest::SetUp()
{
    saved_ = OnlineEnvironment::Get();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / ("zs-online-" + std::to_string(::getpid())) /
           (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    auto& env = OnlineEnvironment::Get();
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    env.filesDir = dir_ / "files";
    env.cacheDir = dir_ / "cache";
    ASSERT_TRUE(BriskoHttpCert::SetTrusted(Fixture("root.pem")));
    engine::GameObject::Create("Global")->AddComponent<Global>();
    engine_.Step(1.0 / 60);
}

void OnlineTest::TearDown()
{
    // Running requests are given time to end before the environment and folder they may use go
    // away.
    PumpUntil([] { return BriskoHttp::InFlight() == 0; });
    OnlineEnvironment::Get() = saved_;
    engine::Resources::SetRoot(ZS_CONTENT_DIR);
    std::filesystem::remove_all(dir_);
}
