#pragma once

#include "platform/engine/internal.h"

#include <mutex>
#include <ostream>

#include "platform/engine/world.h"
#include "platform/engine/world_event.h"

namespace pelita {

/// Writes every observable event of a World as one JSON line, with the frame number and the
/// game time: what end-to-end tests compare and what a bug report carries. The format is
/// described in docs/replay-and-trace.md.
class TraceWriter : public WorldObserver {
public:
    TraceWriter(World& world, std::ostream& out);
    ~TraceWriter() override;
    void onEvent(const WorldEvent& event) override;

private:
    World& world_;
    std::ostream& out_;
    std::mutex mutex_;  // log lines may come from the advert SDK's own thread
};

}  // namespace pelita
