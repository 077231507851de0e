#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/video/frame_queue.h"
#include "platform/video/picture.h"
#include "platform/video/sound_track.h"

namespace pelita::video {

class PictureSource;

/// How a decoder keeps pace with the game.
enum class Timing {
    /// For the player: the picture asked for is the latest one decoded in time; asking never
    /// blocks, and pictures that are already late are dropped so the video keeps up.
    Live,
    /// For the headless runtime: every question waits for decoding to reach the time asked,
    /// so the same times give the same pictures on every run and every machine.
    Exact,
};

enum class VideoState {
    Idle,       // prepare() not called yet
    Preparing,  // the worker is opening the file and decoding its first picture and its sound
    Ready,      // the first picture and the whole sound track are decoded
    Failed,     // the file is missing or cannot be read; error() says why
};

struct VideoOptions {
    /// The mixer's rate in Hz (Mix_QuerySpec); the sound track is resampled to it.
    int soundRate = 44100;
    Timing timing = Timing::Live;
    /// Pictures decoded ahead of the one showing. Each costs width * height * 4 bytes.
    std::size_t ahead = 2;
};

/// One video file, decoded on a worker thread of its own: its pictures as RGBA in game time
/// and its sound as 16-bit stereo samples for the mixer. Meant for short clips: the whole
/// sound track is kept in memory.
///
/// Every member is called from one thread (the game's); the worker only talks to it through
/// the decoder's own locks. Nothing here throws for a bad file and nothing blocks for long
/// except the waiting calls, which Exact timing uses: a missing or broken file ends in
/// VideoState::Failed with one message naming the file and what is wrong, and so does a run
/// without the video module (FFmpeg's side, which the first worker loads: codec_loader.h).
class VideoDecoder {
public:
    /// A decoder for `file`, a path already resolved by the caller (Assets::resolve). Nothing
    /// is read until prepare().
    explicit VideoDecoder(std::filesystem::path file, VideoOptions options = {});
    /// Stops the worker, even mid-file, and waits for it.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Starts opening the file and decoding its first picture and its sound on the worker.
    /// Returns at once; later calls do nothing.
    void prepare();

    /// Where preparing stands; safe to poll every frame.
    VideoState state() const { return state_.load(std::memory_order_acquire); }
    /// True once the first picture is decoded (and the sound with it): play may start.
    bool isReady() const { return state() == VideoState::Ready; }
    /// Blocks until preparing has finished either way; true when ready. Returns false at once
    /// when prepare() was never called.
    bool waitUntilPrepared();

    /// The picture to show `time` microseconds after playing started: the last one due by
    /// then (the first one before that). Times only move forward: an earlier time than one
    /// asked before gets the same picture again. Null until ready. The picture stays valid
    /// and unchanged until the next call; its index tells whether it is a new one.
    const Picture* pictureAt(std::int64_t time);

    /// True when the video is over at `time` microseconds after playing started, and at once
    /// for a video that failed, so a scene waiting for its end goes on. With Exact timing this
    /// first decodes up to `time`, like pictureAt.
    bool hasEnded(std::int64_t time);
    /// Length in microseconds once ready (the file's own figure, or where its pictures end
    /// when the file gives none or breaks off early); -1 before.
    std::int64_t duration() const { return duration_.load(std::memory_order_acquire); }

    /// Pictures the worker passed over without converting them because the game had already
    /// gone past them (a stall, a jump in time): a measure of how well playing keeps up.
    std::int64_t skippedPictures() const { return skipped_.load(std::memory_order_relaxed); }

    /// The whole sound track once ready (empty before, and for a video without sound). For
    /// SDL_mixer: Mix_QuickLoad_RAW(data, bytes()) at AUDIO_S16SYS, 2 channels, soundRate;
    /// the chunk borrows the samples, so keep the decoder until the chunk is freed.
    const SoundTrack& sound() const;

    /// Why the video failed or broke off ("video '<file>': <what>"), empty while all is well.
    std::string error() const;
    /// The error once, for the log: later calls give nothing until a new one comes.
    std::optional<std::string> takeError();

    /// What the decoder was made with.
    const std::filesystem::path& file() const { return file_; }
    /// The options it was made with.
    const VideoOptions& options() const { return options_; }

private:
    void run();
    void decodeRest(PictureSource& frames);
    std::string named(const std::string& what) const;  // "video '<file>': <what>"
    void failWith(const std::string& error, std::int64_t endOfPictures);
    void becomeReady(SoundTrack sound, std::int64_t duration);
    void report(const std::string& message, std::int64_t endOfPictures);

    const std::filesystem::path file_;
    const VideoOptions options_;
    FrameQueue queue_;
    Picture current_;

    std::atomic<VideoState> state_{VideoState::Idle};
    std::atomic<std::int64_t> duration_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> skipped_{0};
    SoundTrack sound_;  // written by the worker before state_ turns Ready, then only read

    mutable std::mutex mutex_;
    std::condition_variable prepared_;
    std::string error_;
    bool errorTaken_ = false;

    std::thread worker_;
};

}  // namespace pelita::video
