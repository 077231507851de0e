#pragma once

#include "platform/engine/internal.h"

// Internal to the video module: includes FFmpeg's headers, which the rest of the game never
// needs to see.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/video/codecs.h"

namespace pelita::video {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct InputFreer {
    void operator()(AVIOContext* c) const {
        av_freep(&c->buffer);
        avio_context_free(&c);
    }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

/// FFmpeg's text for an error code.
std::string averrorText(int code);

/// When the step under way must be over. FFmpeg asks through its interrupt callback and our
/// reader of the file's bytes asks before every read, so a file that would take too long
/// breaks off like a broken one.
class Deadline {
public:
    explicit Deadline(const std::atomic<bool>& stop) : stop_(stop) {}

    /// A step of `micros` begins now; `what` names it for the log ("open", "decode a picture").
    void begin(std::int64_t micros, const char* what);
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    bool passed() const { return std::chrono::steady_clock::now() > until_; }
    bool interrupts() const { return stopped() || passed(); }
    /// "took longer than 5 s to decode a picture".
    std::string overrun() const;

private:
    const std::atomic<bool>& stop_;
    std::chrono::steady_clock::time_point until_ = std::chrono::steady_clock::time_point::max();
    std::int64_t micros_ = 0;
    const char* what_ = "";
};

/// One track of a media file (its pictures or its sound) opened for decoding, frame after
/// frame in presentation order. Only the file's own bytes are read, through a reader of ours:
/// FFmpeg opens no file and no protocol, and a playlist or any container but Matroska (WebM is
/// Matroska) is refused before a demuxer sees it. Failures throw VideoError naming the file.
class MediaStream {
public:
    /// Opens the file in `bytes` and the first track of `type`; a file without one opens with
    /// no track (see hasTrack). Reading stops when `stop` turns true or a step runs over
    /// `budget`. The bytes are borrowed: they outlive the stream.
    MediaStream(const MediaBytes& bytes, AVMediaType type, const TimeBudget& budget, const std::atomic<bool>& stop);

    bool hasTrack() const { return codec_ != nullptr; }

    /// A new step of decoding begins, with the budget of one (a picture, a piece of sound).
    void beginStep(const char* what) { deadline_.begin(budget_.stepMicros, what); }
    /// Decodes the next frame of the track into `frame`; false once the track is over.
    bool next(AVFrame* frame);

    /// A frame's time in microseconds from the start of the track.
    std::int64_t timeOf(const AVFrame* frame) const;
    /// How long one picture lasts by the track's nominal rate (0 when the file gives none).
    std::int64_t frameInterval() const;
    /// The file's length in microseconds, or -1 when the file does not say.
    std::int64_t duration() const;
    /// Where the packets of the file's sound track read so far end, in microseconds from its
    /// start; 0 when none were read. Kept by a picture track only.
    std::int64_t endOfSoundRead() const { return soundEnd_; }

    /// Refuses pictures larger than a video may have.
    void checkPictureSize(int width, int height) const;

    /// Throws a VideoError "video '<file>': <what>".
    [[noreturn]] void fail(const std::string& what) const;

private:
    void open(AVMediaType type);
    void openFormat();
    [[noreturn]] void failOn(int err) const;  // the budget's or the stop's words when they caused it
    bool feed();                              // one packet of our track into the decoder; false at the end of the file
    void noteSound(const AVPacket& packet);

    static int readBytes(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence);

    std::string name_;
    MediaBytes bytes_;
    std::int64_t position_ = 0;
    TimeBudget budget_;
    Deadline deadline_;
    // The reader outlives the demuxer that reads through it.
    std::unique_ptr<AVIOContext, InputFreer> input_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> codec_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    AVStream* stream_ = nullptr;
    AVStream* sound_ = nullptr;  // the sound track a picture track watches the packets of
    std::int64_t soundEnd_ = 0;
    bool flushed_ = false;
};

}  // namespace pelita::video
