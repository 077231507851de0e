#pragma once

#include "platform/engine/internal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_source.h"
#include "platform/video/codecs.h"
#include "platform/video/frame_queue.h"
#include "platform/video/picture.h"
#include "platform/video/sound_stream.h"

namespace pelita::video {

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
    Ready,      // the first picture and the start of the sound track are decoded
    Failed,     // the file is missing or cannot be read; error() says why
};

struct VideoOptions {
    /// The mixer's rate in Hz (Mix_QuerySpec); the sound track is resampled to it.
    int soundRate = 44100;
    Timing timing = Timing::Live;
    /// Pictures decoded ahead of the one showing. Each costs width * height * 4 bytes (2 MB
    /// for the intro's 960x540), and the worker decodes the next one as soon as the one before
    /// is taken: a picture takes a millisecond or two, far less than the 33 ms it waits to show.
    std::size_t ahead = 1;
    /// How long opening the file and each picture may take before the file counts as broken.
    TimeBudget budget = {};
};

/// One video file, decoded on worker threads of its own: its pictures as RGBA in game time
/// and its sound as 16-bit stereo samples for the mixer, streamed a second ahead of what
/// plays, so a long video holds no more than a short one.
///
/// The file is read whole (up to kMaxVideoBytes) and FFmpeg sees nothing but its bytes: it
/// opens no other file, whatever the file names, and only the kinds of kPlayedKinds are
/// played, with pictures up to kMaxPictureSide and kMaxPicturePixels. Opening and each
/// picture have a time budget (VideoOptions::budget); a file that runs over it is broken.
///
/// Every member is called from one thread (the game's), but for the sound stream's playing
/// side; the workers only talk to it through the decoder's own locks. Nothing here throws for a
/// bad file and nothing blocks for long except the waiting calls, which Exact timing uses: a
/// missing or broken file ends in VideoState::Failed with one message naming the file and what
/// is wrong, and so does a run without the video module (FFmpeg's side, which the first worker
/// loads: codec_loader.h).
class VideoDecoder {
public:
    /// A decoder for `name` in the game's files, a name the caller has had from the resolver
    /// (resolveAsset); the file is read through `files` and messages name it by its openName.
    /// Nothing is read until prepare().
    VideoDecoder(GameFiles files, std::string name, VideoOptions options = {});
    /// A decoder for a file on disk named by its path (the tools', the tests').
    explicit VideoDecoder(std::filesystem::path file, VideoOptions options = {});
    /// Stops the workers, even mid-file, and waits for them.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Starts reading the file and decoding its first picture and its sound on the worker, as
    /// soon as no ModuleHold stands (module_hold.h). Returns at once; later calls do nothing.
    void prepare();

    /// Where preparing stands; safe to poll every frame.
    VideoState state() const { return state_.load(std::memory_order_acquire); }
    /// True once the first picture is decoded (and the start of the sound): play may start.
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
    /// first decodes up to `time`, like pictureAt. A sound track that breaks off ends the video
    /// where it breaks, with its reason as the error.
    bool hasEnded(std::int64_t time);
    /// Length in microseconds once ready (the file's own figure, or where its pictures end
    /// when the file gives none or breaks off early); -1 before.
    std::int64_t duration() const { return duration_.load(std::memory_order_acquire); }

    /// Pictures the worker passed over without converting them because the game had already
    /// gone past them (a stall, a jump in time): a measure of how well playing keeps up.
    std::int64_t skippedPictures() const { return skipped_.load(std::memory_order_relaxed); }

    /// The sound as it is decoded, at soundRate. The mixer reads it from its own thread (after
    /// SoundStream::listen, once the video is ready); keep the decoder while it does. Without a
    /// mixer, Exact timing takes it in game time.
    SoundStream& sound() { return sound_; }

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
    bool readFile(std::string& why);
    bool startSound(SoundSource& sound, std::vector<std::int16_t>& rest);
    void startSoundWorker(std::unique_ptr<SoundSource> sound, std::vector<std::int16_t> rest);
    void feedSound(SoundSource& sound);
    void decodeRest(PictureSource& frames);
    void followSound(std::int64_t time);
    std::string named(const std::string& what) const;  // "video '<file>': <what>"
    void failWith(const std::string& error, std::int64_t endOfPictures);
    void becomeReady(std::int64_t duration);
    void report(const std::string& message, std::int64_t endOfPictures);

    const std::optional<GameFiles> files_;  // none for a file named by its path
    const std::string name_;                // in the files
    const std::filesystem::path file_;
    const VideoOptions options_;
    FrameQueue queue_;
    Picture current_;
    SoundStream sound_;
    std::string bytes_;  // the whole file, read by the worker before either source opens

    std::atomic<VideoState> state_{VideoState::Idle};
    std::atomic<std::int64_t> duration_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> skipped_{0};
    // Where the sound broke off, once game time has reached it; only the game's thread.
    std::int64_t soundBrokeAt_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable prepared_;
    std::string error_;
    bool errorTaken_ = false;
    bool soundBroke_ = false;  // its error is the one told, whatever the pictures say after

    std::thread worker_;
    std::thread soundWorker_;  // started by the worker once ready; joined after it
};

}  // namespace pelita::video
