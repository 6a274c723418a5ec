// A stand-in replay server for the scenarios, on loopback: the signed configuration, the upload
// exchange, and the shared replays by id with byte ranges. It also writes the content folder the
// game plays with against it: the real content, with the configuration's address, the signing
// key and the pinned root replaced by the test ones (tests/fixtures/online).
//
//   replay-stand-in CONTENT OVERLAY STORE
//
// CONTENT is the game's content folder, OVERLAY the folder to write (links into CONTENT), STORE
// where uploaded replays are kept (R1, R2, ...; a later process of the same scenario finds them).
// It prints "ready" once it answers, and runs until its standard input closes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "online/tests/SignedTextTestSupport.h"
#include "online/tests/TestHttpServer.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// OVERLAY mirrors CONTENT by links, down to the files that are replaced.
void WriteOverlay(const fs::path& content, const fs::path& overlay, const std::string& configUri) {
    fs::remove_all(overlay);
    const fs::path settings = fs::path("Zorbi") / "Settings";
    for (const fs::path& folder : {fs::path(), fs::path("Zorbi"), settings}) {
        fs::create_directories(overlay / folder);
        for (const auto& entry : fs::directory_iterator(content / folder)) {
            const fs::path relative = folder / entry.path().filename();
            if (relative == fs::path("Zorbi") || relative == settings) continue;
            fs::create_symlink(fs::absolute(entry.path()), overlay / relative);
        }
    }
    for (const char* name : {"CloudConfig.json", "SigningKey.txt", "PinnedRoots.txt"}) fs::remove(overlay / settings / name);
    const fs::path fixtures = fs::path(ZS_FIXTURES_DIR) / "online";
    fs::copy_file(fixtures / "sign-test.pub", overlay / settings / "SigningKey.txt");
    fs::copy_file(fixtures / "root.pem", overlay / settings / "PinnedRoots.txt");
    std::ofstream(overlay / settings / "CloudConfig.json")
        << nlohmann::json{{"$type", "CloudConfigSettings"}, {"configUri", configUri}}.dump(1) << "\n";
}

TestReply Json(const nlohmann::json& body) { return {200, "OK", {{"Content-Type", "application/json"}}, body.dump()}; }

// A stored replay, whole or the range asked for (the viewer asks for its header first).
TestReply Serve(const TestRequest& request, const std::string& file) {
    std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/octet-stream"},
                                                             {"Cache-Control", "max-age=3600"}};
    const std::string range = request.Header("range");
    std::size_t first = 0, last = 0;
    if (std::sscanf(range.c_str(), "bytes=%zu-%zu", &first, &last) == 2 && first <= last && first < file.size()) {
        last = std::min(last, file.size() - 1);
        headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                  std::to_string(file.size()));
        return {206, "Partial Content", headers, file.substr(first, last - first + 1)};
    }
    return {200, "OK", headers, file};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: replay-stand-in CONTENT OVERLAY STORE\n");
        return 2;
    }
    const fs::path content = argv[1], overlay = argv[2], store = argv[3];
    fs::create_directories(store);
    std::mutex mutex;
    std::string base;
    TestHttpServer server(
        [&](const TestRequest& r) -> TestReply {
            std::lock_guard lock(mutex);
            const std::string path = r.target.substr(0, r.target.find('?'));
            if (path == "/master") {
                const nlohmann::json doc{{"replaySubmit", base + "/submit?length=${length}&md5=${md5}"},
                                         {"replayFetch", base + "/r/${replay_id}"}};
                return {200, "OK", {{"Content-Type", "text/plain"}}, online_testing::SignWithTestKey(doc.dump())};
            }
            if (path == "/submit") return Json({{"upload", base + "/upload"}, {"onUploaded", base + "/confirm"}});
            if (path == "/upload" && r.method == "POST" && !r.body.empty()) {
                int n = 1;
                while (fs::exists(store / ("R" + std::to_string(n)))) ++n;
                const std::string id = "R" + std::to_string(n);
                std::ofstream(store / id, std::ios::binary) << r.body;
                return {200, "OK", {{"Content-Type", "text/plain"}}, id};
            }
            if (path == "/confirm") return Json({{"url", "zorbiskater://replay/" + r.body}});
            if (path.rfind("/r/", 0) == 0) {
                const std::string id = path.substr(3);
                const bool plain = !id.empty() && id.find_first_not_of("R0123456789") == std::string::npos;
                if (plain && fs::exists(store / id)) return Serve(r, Read(store / id));
            }
            return {404, "Not Found", {}, ""};
        },
        TestHttpServer::Fixture("leaf"));
    {
        std::lock_guard lock(mutex);
        base = server.Url("");
    }
    WriteOverlay(content, overlay, server.Url("/master"));
    std::cout << "ready " << server.port() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}
