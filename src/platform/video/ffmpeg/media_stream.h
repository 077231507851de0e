#pragma once

// Internal to the video module: includes FFmpeg's headers, which the rest of the game never
// needs to see.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace pelita::video {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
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

/// One track of a media file (its pictures or its sound) opened for decoding, frame after
/// frame in presentation order. Failures throw VideoError naming the file.
class MediaStream {
public:
    /// Opens `file` and the first track of `type`; a file without one opens with no track
    /// (see hasTrack). `stop` aborts reading when it turns true.
    MediaStream(const std::filesystem::path& file, AVMediaType type, const std::atomic<bool>& stop);

    bool hasTrack() const { return codec_ != nullptr; }

    /// Decodes the next frame of the track into `frame`; false once the track is over.
    bool next(AVFrame* frame);

    /// A frame's time in microseconds from the start of the track.
    std::int64_t timeOf(const AVFrame* frame) const;
    /// How long one picture lasts by the track's nominal rate (0 when the file gives none).
    std::int64_t frameInterval() const;
    /// The file's length in microseconds, or -1 when the file does not say.
    std::int64_t duration() const;

    /// Throws a VideoError "video '<file>': <what>".
    [[noreturn]] void fail(const std::string& what) const;

private:
    void open(AVMediaType type);
    bool feed();  // one packet of our track into the decoder; false at the end of the file

    std::filesystem::path file_;
    const std::atomic<bool>& stop_;
    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> codec_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    AVStream* stream_ = nullptr;
    bool flushed_ = false;
};

}  // namespace pelita::video
