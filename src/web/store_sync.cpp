#include "web/store_sync.h"

#include "web/page.h"

namespace pelita::web {

StoreSync::StoreSync(World& world) : world_(world) { world_.addObserver(this); }

StoreSync::~StoreSync() { world_.removeObserver(this); }

void StoreSync::onEvent(const WorldEvent& event) {
    // The event comes once the file is written (or the write failed and is kept for later).
    if (event.type == EventType::StoreWritten) syncStore();
}

}  // namespace pelita::web
