#include "platform/video/ffmpeg/media_stream.h"

#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "platform/video/ffmpeg/video_error.h"

namespace pelita::video {

namespace {

// FFmpeg writes its own complaints to stderr; each failure here becomes one line of our log
// instead, naming the file.
void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int interrupted(void* stop) { return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; }

}  // namespace

std::string averrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

MediaStream::MediaStream(const std::filesystem::path& file, AVMediaType type, const std::atomic<bool>& stop)
    : file_(file), stop_(stop), packet_(av_packet_alloc()) {
    quietFfmpeg();
    if (!packet_) fail("out of memory");
    open(type);
}

void MediaStream::fail(const std::string& what) const { throw VideoError("video '" + file_.string() + "': " + what); }

void MediaStream::open(AVMediaType type) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format) fail("out of memory");
    format->interrupt_callback = {interrupted, const_cast<std::atomic<bool>*>(&stop_)};
    // avformat_open_input frees the context itself when it fails.
    if (int err = avformat_open_input(&format, file_.c_str(), nullptr, nullptr); err < 0) fail(averrorText(err));
    format_.reset(format);
    if (int err = avformat_find_stream_info(format, nullptr); err < 0) fail(averrorText(err));

    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index == AVERROR_STREAM_NOT_FOUND) return;
    if (index < 0 || !decoder) fail("no decoder for its " + std::string(av_get_media_type_string(type)) + " track");
    stream_ = format->streams[index];
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != index) format->streams[i]->discard = AVDISCARD_ALL;

    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_) fail("out of memory");
    if (int err = avcodec_parameters_to_context(codec_.get(), stream_->codecpar); err < 0) fail(averrorText(err));
    // One thread: the caller already decodes on a worker of its own, and a single thread
    // gives the same pictures on every machine.
    codec_->thread_count = 1;
    codec_->pkt_timebase = stream_->time_base;
    if (int err = avcodec_open2(codec_.get(), decoder, nullptr); err < 0) fail(averrorText(err));
}

bool MediaStream::next(AVFrame* frame) {
    if (!codec_) return false;
    for (;;) {
        int err = avcodec_receive_frame(codec_.get(), frame);
        if (err == 0) return true;
        if (err == AVERROR_EOF) return false;
        if (err != AVERROR(EAGAIN)) fail(averrorText(err));
        if (!feed()) {
            if (flushed_) return false;
            flushed_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
        }
    }
}

bool MediaStream::feed() {
    for (;;) {
        if (stop_) fail("stopped");
        int err = av_read_frame(format_.get(), packet_.get());
        if (err == AVERROR_EOF) return false;
        if (err < 0) fail(averrorText(err));
        bool ours = packet_->stream_index == stream_->index;
        if (ours) err = avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (err < 0) fail(averrorText(err));
        if (ours) return true;
    }
}

std::int64_t MediaStream::timeOf(const AVFrame* frame) const {
    std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) return -1;
    std::int64_t start = stream_->start_time == AV_NOPTS_VALUE ? 0 : stream_->start_time;
    return av_rescale_q(pts - start, stream_->time_base, AVRational{1, 1'000'000});
}

std::int64_t MediaStream::frameInterval() const {
    AVRational rate = stream_ ? stream_->avg_frame_rate : AVRational{0, 1};
    if (rate.num <= 0 || rate.den <= 0) return 0;
    return av_rescale(1'000'000, rate.den, rate.num);
}

std::int64_t MediaStream::duration() const {
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return av_rescale(format_->duration, 1'000'000, AV_TIME_BASE);
    if (stream_ && stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0)
        return av_rescale_q(stream_->duration, stream_->time_base, AVRational{1, 1'000'000});
    return -1;
}

}  // namespace pelita::video
