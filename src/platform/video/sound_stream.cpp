/*
 * Passes sound from a decoding thread to a player through a ring driven by two running totals,
 * frames added and frames taken. Their difference is what waits to be played, and each total
 * modulo the capacity is a position in the ring. One mutex guards totals, flags and samples; one
 * condition variable wakes a full add when frames are taken and a waiting clock when frames arrive
 * or the track is over. Frames are taken by read or, until listen is called, by followClock.
 */
#include "platform/video/sound_stream.h"

#include <algorithm>
#include <cstring>

namespace pelita::video {

// At least one frame, so the modulo in read and add never divides by zero, even for a rate of 0.
SoundStream::SoundStream(int rate)
    : rate_(rate),
      capacity_(static_cast<std::size_t>(std::max<std::int64_t>(1, std::int64_t{rate} * kAheadMicros / 1'000'000))) {}

std::int64_t SoundStream::framesAt(std::int64_t micros) const { return micros * rate_ / 1'000'000; }

std::int64_t SoundStream::microsAt(std::int64_t frames) const { return rate_ > 0 ? frames * 1'000'000 / rate_ : 0; }

bool SoundStream::hasSound() const {
    std::lock_guard lock(mutex_);
    // A track still being decoded counts as having sound even while nothing has been added.
    return added_ > 0 || !(ended_ || failed_ || closed_);
}

void SoundStream::read(std::int16_t* out, std::size_t frames) {
    std::size_t copied = 0;
    {
        std::lock_guard lock(mutex_);
        const auto ready = static_cast<std::size_t>(added_ - taken_);
        copied = std::min(frames, ready);
        // The samples wanted may wrap round the end of the ring: at most two copies.
        std::size_t done = 0;
        while (done < copied) {
            const std::size_t at = static_cast<std::size_t>(taken_) % capacity_;
            // With a capacity of 44100, taking 300 frames from position 44000 copies 100, then 200
            // from the start.
            const std::size_t run = std::min(copied - done, capacity_ - at);
            std::memcpy(out + done * kChannels, ring_.data() + at * kChannels, run * kChannels * sizeof(std::int16_t));
            done += run;
            taken_ += static_cast<std::int64_t>(run);
        }
    }
    if (copied > 0) changed_.notify_all();
    // Silence is not counted in taken_, so samples that come late are played late rather than
    // skipped.
    std::memset(out + copied * kChannels, 0, (frames - copied) * kChannels * sizeof(std::int16_t));
}

void SoundStream::listen() {
    std::lock_guard lock(mutex_);
    listened_ = true;
}

bool SoundStream::drained() const {
    std::lock_guard lock(mutex_);
    return (ended_ || failed_ || closed_) && taken_ >= added_;
}

bool SoundStream::add(const std::int16_t* samples, std::size_t count) {
    std::size_t frames = count / kChannels;
    std::unique_lock lock(mutex_);
    // read never touches the unmade ring: while added_ is 0 it has nothing to copy.
    if (frames > 0 && ring_.empty() && !closed_) ring_.resize(capacity_ * kChannels);
    while (frames > 0) {
        // Waits for one free frame, not for the whole piece, so a piece larger than the ring goes
        // in by parts.
        changed_.wait(lock, [&] { return closed_ || added_ - taken_ < static_cast<std::int64_t>(capacity_); });
        if (closed_) return false;
        const std::size_t at = static_cast<std::size_t>(added_) % capacity_;
        const std::size_t room = capacity_ - static_cast<std::size_t>(added_ - taken_);
        const std::size_t run = std::min({frames, room, capacity_ - at});
        std::memcpy(ring_.data() + at * kChannels, samples, run * kChannels * sizeof(std::int16_t));
        samples += run * kChannels;
        frames -= run;
        added_ += static_cast<std::int64_t>(run);
        changed_.notify_all();
    }
    return true;
}

std::int64_t SoundStream::room() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(capacity_) - (added_ - taken_);
}

void SoundStream::end() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void SoundStream::fail(std::string message) {
    std::lock_guard lock(mutex_);
    failed_ = true;
    failure_ = std::move(message);
    changed_.notify_all();
}

void SoundStream::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

std::int64_t SoundStream::decoded() const {
    std::lock_guard lock(mutex_);
    return added_;
}

bool SoundStream::over() const {
    std::lock_guard lock(mutex_);
    return ended_ || failed_ || closed_;
}

void SoundStream::followClock(std::int64_t time) {
    std::unique_lock lock(mutex_);
    if (listened_) return;
    const std::int64_t due = framesAt(std::max<std::int64_t>(time, 0));
    for (;;) {
        // What is before `time` counts as heard as soon as it is there, so a jump of more than
        // the ring holds never leaves the worker waiting for room that only this would make.
        const std::int64_t heard = std::min(due, added_);
        // taken_ only moves forward; an earlier time takes nothing.
        if (heard > taken_) {
            taken_ = heard;
            changed_.notify_all();
        }
        if (added_ >= due || ended_ || failed_ || closed_) return;
        // Any change may wake this, so the loop works everything out again.
        changed_.wait(lock);
    }
}

std::optional<std::pair<std::string, std::int64_t>> SoundStream::brokenBy(std::int64_t time) const {
    std::lock_guard lock(mutex_);
    if (!failed_) return std::nullopt;
    const std::int64_t at = microsAt(added_);
    // With 66150 frames added at 44100 Hz the break is at 1'500'000, so asking at 1'400'000 gives
    // nothing yet.
    if (at > time) return std::nullopt;
    return std::make_pair(failure_, at);
}

}  // namespace pelita::video
