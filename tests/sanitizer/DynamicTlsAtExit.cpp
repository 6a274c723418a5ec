// Threads that hold a run-time-loaded library's thread-locals are still running when the
// process exits, so the leak check traces them. With the runtime intercepting the dynamic TLS
// lookups it takes a block that starts 16 bytes into a page for one with glibc's old header,
// scans the wild range that header seems to name and crashes ("Tracer caught signal 11"), as it
// did now and then at the exit of the GL tests. The project's sanitizer defaults switch that
// interception off; this program fails the moment they stop doing so.
//
//     dynamic-tls-at-exit LIBRARY

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dynamic-tls-at-exit LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "dynamic-tls-at-exit: %s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<char* (*)()>(dlsym(library, "TouchBlock"));
    if (touch == nullptr) return 2;
    std::atomic<int> started{0}, atPageOffset16{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 32; ++i)
        threads.emplace_back([&] {
            if (reinterpret_cast<std::uintptr_t>(touch()) % 4096 == 16) ++atPageOffset16;
            ++started;
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        });
    while (started < 32) std::this_thread::yield();
    std::printf("%d of 32 thread-local blocks start 16 bytes into a page\n", atPageOffset16.load());
    std::fflush(stdout);
    // The threads are never joined: exit runs the leak check while they hold their blocks.
    std::exit(0);
}
