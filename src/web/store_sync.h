#pragma once

#include "platform/engine/world.h"

namespace pelita::web {

/// Keeps the browser's copy of the store current: the store writes its file into the folder
/// mounted on IndexedDB, and every write is followed by a sync to IndexedDB, so the score
/// survives a reload and a closed tab.
class StoreSync : public WorldObserver {
public:
    explicit StoreSync(World& world);
    ~StoreSync() override;
    StoreSync(const StoreSync&) = delete;
    StoreSync& operator=(const StoreSync&) = delete;

    void onEvent(const WorldEvent& event) override;

private:
    World& world_;
};

}  // namespace pelita::web
