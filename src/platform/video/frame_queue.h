#pragma once

#include "platform/engine/internal.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/video/picture.h"

namespace pelita::video {

/// The hand-over between the thread that decodes pictures and the one that shows them: a few
/// pictures decoded ahead, in order, with their buffers handed back for reuse so playing
/// does not allocate a picture's worth of memory every frame.
class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    // ---- the decoding side

    /// Waits while the queue is full. False once closed.
    bool waitForRoom();
    /// A picture to fill: one handed back by the showing side, or an empty one.
    Picture spare();
    /// Adds the next picture, waiting while the queue is full. False once closed.
    bool push(Picture picture);
    /// No more pictures will come.
    void finish();
    /// The latest time the showing side asked for: a picture replaced before then need not
    /// be converted.
    std::int64_t clock() const { return clock_.load(std::memory_order_relaxed); }

    // ---- the showing side

    /// Makes `current` the last picture due at `time` (the first picture while none is due
    /// yet) and hands the pictures it replaces back for reuse. Times that go back count as
    /// the latest time asked. With `wait`, blocks until decoding has gone past `time` or
    /// finished, so the answer depends on nothing but `time`; without, takes only what is
    /// decoded already and never blocks. True when `current` changed.
    bool advance(std::int64_t time, Picture& current, bool wait);
    /// True once every picture has been pushed (finish or close).
    bool finished() const;

    /// Wakes and releases both sides for good.
    void close();

private:
    bool takeDue(std::int64_t time, Picture& current);  // caller holds mutex_

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> queued_;
    std::vector<Picture> spares_;
    std::atomic<std::int64_t> clock_{0};
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace pelita::video
