/*
 * Runs posted work on a single-thread pool, setting a thread-local mark and attaching to the
 * bridge before each item, so work can tell which thread it is on.
 */
#include "platform/PlatformThread.h"

#include "platform/Bridge.h"

namespace platform {

namespace {
thread_local bool onPlatformThread = false;
}

PlatformThread::PlatformThread() = default;
PlatformThread::~PlatformThread() { pool_.Shutdown(); }

void PlatformThread::Post(std::function<void()> work) {
    (void)pool_.Queue([work = std::move(work)] {
        onPlatformThread = true;
        Bridge::AttachCurrentThread();
        work();
    });
}

void PlatformThread::WaitIdle() { pool_.WaitIdle(); }

bool PlatformThread::IsCurrent() { return onPlatformThread; }

}  // namespace platform
