/*
 * Passes pictures between two threads under one mutex and one condition variable that both sides
 * wait on, hence notify_all. The decoding side fills a spare and pushes it; `advance` moves due
 * pictures into the caller's `current` and keeps replaced ones as spares. After `finish`, queued
 * pictures can still be taken.
 */
#include "platform/video/frame_queue.h"

#include <algorithm>

namespace pelita::video {

bool FrameQueue::waitForRoom() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || queued_.size() < capacity_; });
    return !closed_;
}

Picture FrameQueue::spare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty()) return {};
    Picture picture = std::move(spares_.back());
    spares_.pop_back();
    return picture;
}

bool FrameQueue::push(Picture picture) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || queued_.size() < capacity_; });
    // Closing while this waits drops the picture, even if there is room.
    if (closed_) return false;
    queued_.push_back(std::move(picture));
    changed_.notify_all();
    return true;
}

void FrameQueue::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool FrameQueue::finished() const {
    std::lock_guard lock(mutex_);
    return finished_ || closed_;
}

void FrameQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool FrameQueue::advance(std::int64_t time, Picture& current, bool wait) {
    std::unique_lock lock(mutex_);
    time = std::max(time, clock_.load(std::memory_order_relaxed));
    clock_.store(time, std::memory_order_relaxed);
    bool changed = false;
    for (;;) {
        changed |= takeDue(time, current);
        // A picture still queued starts after `time`, so nothing later can be due yet.
        if (!wait || !queued_.empty() || finished_ || closed_) return changed;
        changed_.wait(lock);
    }
}

bool FrameQueue::takeDue(std::int64_t time, Picture& current) {
    bool changed = false;
    // A negative `current.index` takes the first picture even before its time. With times 0, 40
    // and 80 queued and `time` 50, 0 then 40 are taken and 80 stays.
    while (!queued_.empty() && (queued_.front().time <= time || current.index < 0)) {
        // Beyond `capacity_` spares, the replaced picture is simply overwritten.
        if (current.index >= 0 && spares_.size() < capacity_) spares_.push_back(std::move(current));
        current = std::move(queued_.front());
        queued_.pop_front();
        changed = true;
    }
    if (changed) changed_.notify_all();
    return changed;
}

}  // namespace pelita::video
