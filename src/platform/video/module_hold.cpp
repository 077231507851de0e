#include "platform/video/module_hold.h"

#include <condition_variable>
#include <mutex>

namespace pelita::video {

namespace {

// Several holds may stand at once (a test may have two players): the module waits for all.
std::mutex holdMutex;
std::condition_variable holdChanged;
int heldBy = 0;

}  // namespace

ModuleHold::ModuleHold() {
    std::lock_guard lock(holdMutex);
    ++heldBy;
}

ModuleHold::~ModuleHold() { letGo(); }

void ModuleHold::letGo() {
    if (!holds_) return;
    holds_ = false;
    std::lock_guard lock(holdMutex);
    --heldBy;
    holdChanged.notify_all();
}

bool waitForModule(const std::atomic<bool>& stop) {
    std::unique_lock lock(holdMutex);
    holdChanged.wait(lock, [&] { return heldBy == 0 || stop.load(); });
    return !stop.load();
}

void wakeModuleWaiters() {
    // Under the lock, so a worker between its look at `stop` and its wait cannot miss it.
    std::lock_guard lock(holdMutex);
    holdChanged.notify_all();
}

}  // namespace pelita::video
