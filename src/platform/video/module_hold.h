#pragma once

#include "platform/engine/internal.h"

#include <atomic>

namespace pelita::video {

/// While one is held, no decoder loads the video module or reads its file: those prepared
/// meanwhile wait, then go on as usual once every hold is let go. The player holds one from
/// its start until its first picture is on screen, so that picture neither waits for FFmpeg
/// and the hundred libraries it brings nor shares the memory with them (some 20 MB), and the
/// splash's two seconds leave ample time for the intro to get ready after it. A program that
/// never holds one (the headless runtime, the tests) loads as soon as a video is prepared.
///
/// Never hold one on a thread that then waits for a video to get ready: nothing would let it go.
class ModuleHold {
public:
    /// Holds from now on.
    ModuleHold();
    /// Lets go, if it still holds.
    ~ModuleHold();
    ModuleHold(const ModuleHold&) = delete;
    ModuleHold& operator=(const ModuleHold&) = delete;

    /// Lets go: as far as this hold goes, decoders may go on. Later calls do nothing.
    void letGo();
    bool holds() const { return holds_; }

private:
    bool holds_ = true;
};

/// For a decoder's worker: waits until no hold is left, or until `stop` turns true (then
/// false). Returns at once when nothing holds.
bool waitForModule(const std::atomic<bool>& stop);
/// Wakes the workers waiting in waitForModule, so one whose `stop` has turned true returns.
void wakeModuleWaiters();

}  // namespace pelita::video
