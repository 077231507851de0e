#pragma once

#include "platform/engine/internal.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelita::video {

/// A video's sound on its way to whoever plays it: decoded a second ahead of what has
/// been played into a ring of fixed size, so what is held never grows with the length of the
/// track. Samples are interleaved signed 16-bit stereo in the machine's byte order (SDL's
/// AUDIO_S16SYS, two channels) at the rate the mixer was opened with.
///
/// Three sides use it, each from a thread of its own: the decoder's sound worker adds what it
/// decodes; the mixer takes it as it plays (from its audio thread, never waiting); and the
/// game's thread asks how far the sound has come. With no mixer to play it (the headless
/// runtime), the game's clock takes it instead, so a sound track that breaks off is seen at
/// the same game time on every run.
class SoundStream {
public:
    static constexpr int kChannels = 2;
    /// How far ahead of what has been played the sound is decoded: the ring's size (176 KB at
    /// 44.1 kHz). The mixer takes 23 ms at a time and a piece decodes in well under one, so a
    /// second ahead is many times what playing needs.
    static constexpr std::int64_t kAheadMicros = 1'000'000;
    /// How much sound is decoded before the video is ready, so it starts without a gap.
    static constexpr std::int64_t kReadyMicros = 500'000;

    explicit SoundStream(int rate);
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    /// Sample frames a second.
    int rate() const { return rate_; }
    /// False for a video without sound; known once the video is ready.
    bool hasSound() const;

    // ---- the side that plays it

    /// Copies the next `frames` sample frames (one left and one right sample each) into `out`,
    /// and silence for those not decoded yet or past the end. Never blocks for longer than the
    /// other sides take to copy a few samples, so the mixer's thread may call it.
    void read(std::int16_t* out, std::size_t frames);
    /// A mixer plays it from now on: the game's clock leaves it alone.
    void listen();
    /// True once every sample of the track has been taken (those before a break included).
    bool drained() const;

    // ---- the decoding side

    /// Adds `count` samples (both channels), waiting while the ring is full. False once closed.
    bool add(const std::int16_t* samples, std::size_t count);
    /// Sample frames that can be added now without waiting.
    std::int64_t room() const;
    /// The track is over.
    void end();
    /// Decoding broke off where it stands now, for the reason `message` gives.
    void fail(std::string message);
    /// Releases every side for good, e.g. when the decoder stops.
    void close();

    // ---- the game's side

    /// Sample frames decoded so far, from the start of the track.
    std::int64_t decoded() const;
    /// True once decoding is over, either way.
    bool over() const;
    /// Unless a mixer plays it: waits until decoding has reached `time` microseconds into the
    /// track (or is over), and takes the sound before it as played.
    void followClock(std::int64_t time);
    /// Why the sound broke off and where (in microseconds), once that is at or before `time`.
    std::optional<std::pair<std::string, std::int64_t>> brokenBy(std::int64_t time) const;

private:
    std::int64_t framesAt(std::int64_t micros) const;  // sample frames in `micros` microseconds
    std::int64_t microsAt(std::int64_t frames) const;

    const int rate_;
    const std::size_t capacity_;  // sample frames the ring holds
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int16_t> ring_;  // made with the first sound, so a video not begun holds none
    std::int64_t added_ = 0;          // sample frames added since the start, and taken
    std::int64_t taken_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool closed_ = false;
    bool listened_ = false;
    std::string failure_;
};

}  // namespace pelita::video
