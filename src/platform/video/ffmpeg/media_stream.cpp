#include "platform/video/ffmpeg/media_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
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

int interrupted(void* deadline) { return static_cast<const Deadline*>(deadline)->interrupts() ? 1 : 0; }

// A container may name other files for the demuxer to open (a playlist's parts, a linked
// segment): none is ever opened, whatever its name.
int refuseOpening(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

constexpr int kReadBlock = 32 * 1024;
// Enough of the start of a file for every demuxer's probe to tell what it is.
constexpr std::size_t kProbeBytes = 1 << 20;
// The one demuxer that is used: Matroska's, which reads WebM too.
constexpr const char* kDemuxer = "matroska";
constexpr const char* kDecoders = "vp8,vp9,opus,vorbis";

bool playedCodec(AVCodecID id) {
    return id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9 || id == AV_CODEC_ID_OPUS || id == AV_CODEC_ID_VORBIS;
}

std::string mustBe() { return std::string("a video must be ") + kPlayedKinds; }

std::string secondsText(std::int64_t micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(micros) / 1e6);
    return text;
}

/// What the demuxers make of the start of the file, or null when none knows it. A little of
/// it first, more only while no demuxer is sure, as FFmpeg itself probes: a WebM file says what
/// it is in its first bytes, and probing all of a file costs every demuxer a look at all of it.
const AVInputFormat* probe(const MediaBytes& bytes) {
    const std::size_t most = std::min(bytes.size, kProbeBytes);
    std::vector<std::uint8_t> start(most + AVPROBE_PADDING_SIZE, 0);
    if (most > 0) std::memcpy(start.data(), bytes.data, most);
    for (std::size_t size = std::min<std::size_t>(most, 2048);; size = std::min(most, size * 2)) {
        // The bytes after those probed read as zeros, as the padding the probes expect.
        std::vector<std::uint8_t> probed(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(size));
        probed.resize(size + AVPROBE_PADDING_SIZE, 0);
        AVProbeData data{};
        data.filename = "";
        data.buf = probed.data();
        data.buf_size = static_cast<int>(size);
        int score = 0;
        const AVInputFormat* kind = av_probe_input_format3(&data, 1, &score);
        if (score > AVPROBE_SCORE_RETRY || size == most) return score > 0 ? kind : nullptr;
    }
}

}  // namespace

std::string averrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void Deadline::begin(std::int64_t micros, const char* what) {
    micros_ = micros;
    what_ = what;
    until_ = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
}

std::string Deadline::overrun() const { return "took longer than " + secondsText(micros_) + " to " + what_; }

MediaStream::MediaStream(const MediaBytes& bytes, AVMediaType type, const TimeBudget& budget,
                         const std::atomic<bool>& stop)
    : name_(bytes.name), bytes_(bytes), budget_(budget), deadline_(stop), packet_(av_packet_alloc()) {
    quietFfmpeg();
    if (!packet_) fail("out of memory");
    deadline_.begin(budget_.openMicros, "open");
    open(type);
}

void MediaStream::fail(const std::string& what) const { throw VideoError("video '" + name_ + "': " + what); }

void MediaStream::failOn(int err) const {
    if (deadline_.stopped()) fail("stopped");
    if (deadline_.passed()) fail(deadline_.overrun());
    fail(averrorText(err));
}

void MediaStream::checkPictureSize(int width, int height) const {
    if (width <= kMaxPictureSide && height <= kMaxPictureSide && std::int64_t{width} * height <= kMaxPicturePixels)
        return;
    fail("its pictures are " + std::to_string(width) + "x" + std::to_string(height) +
         ", larger than a video may have (" + std::to_string(kMaxPictureSide) +
         " pixels on a side and 4096x2160 in all)");
}

int MediaStream::readBytes(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<MediaStream*>(opaque);
    if (self->deadline_.interrupts()) return AVERROR_EXIT;
    const std::int64_t left = static_cast<std::int64_t>(self->bytes_.size) - self->position_;
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::int64_t>(size, left));
    std::memcpy(buffer, self->bytes_.data + self->position_, static_cast<std::size_t>(n));
    self->position_ += n;
    return n;
}

std::int64_t MediaStream::seekBytes(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MediaStream*>(opaque);
    const auto size = static_cast<std::int64_t>(self->bytes_.size);
    if (whence & AVSEEK_SIZE) return size;
    std::int64_t to = offset;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            to += self->position_;
            break;
        case SEEK_END:
            to += size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (to < 0 || to > size) return AVERROR(EINVAL);
    self->position_ = to;
    return to;
}

void MediaStream::openFormat() {
    // Told by what the file holds, never by its name, so a playlist saved as "intro.webm" is
    // refused for what it is.
    const AVInputFormat* kind = probe(bytes_);
    const AVInputFormat* matroska = av_find_input_format(kDemuxer);
    if (!matroska) fail("this build of FFmpeg cannot read WebM");
    if (!kind) fail(averrorText(AVERROR_INVALIDDATA));
    if (kind != matroska) fail(std::string("is ") + (kind->long_name ? kind->long_name : kind->name) + "; " + mustBe());

    auto* block = static_cast<unsigned char*>(av_malloc(kReadBlock));
    if (!block) fail("out of memory");
    input_.reset(avio_alloc_context(block, kReadBlock, 0, this, readBytes, nullptr, seekBytes));
    if (!input_) {
        av_free(block);
        fail("out of memory");
    }

    AVFormatContext* format = avformat_alloc_context();
    if (!format) fail("out of memory");
    format->pb = input_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->interrupt_callback = {interrupted, &deadline_};
    format->io_open = refuseOpening;
    format->format_whitelist = av_strdup("matroska,webm");
    format->codec_whitelist = av_strdup(kDecoders);
    if (!format->format_whitelist || !format->codec_whitelist) {
        avformat_free_context(format);
        fail("out of memory");
    }
    // avformat_open_input frees the context itself when it fails (never our reader).
    if (int err = avformat_open_input(&format, "", matroska, nullptr); err < 0) failOn(err);
    format_.reset(format);
}

void MediaStream::open(AVMediaType type) {
    openFormat();
    AVFormatContext* format = format_.get();
    // What the file says of its pictures is checked before any is decoded; the decoders refuse
    // larger ones too, for a file whose pictures are not what it says.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (const AVCodecParameters* p = format->streams[i]->codecpar; p->codec_type == AVMEDIA_TYPE_VIDEO)
            checkPictureSize(p->width, p->height);
    const std::string maxPixels = std::to_string(kMaxPicturePixels);
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& o : options) {
        av_dict_set(&o, "max_pixels", maxPixels.c_str(), 0);
        av_dict_set(&o, "threads", "1", 0);
    }
    int err = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    if (err < 0) failOn(err);

    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (index == AVERROR_STREAM_NOT_FOUND) return;
    const std::string track = av_get_media_type_string(type);
    if (index < 0 || !decoder) fail("no decoder for its " + track + " track");
    stream_ = format->streams[index];
    if (!playedCodec(stream_->codecpar->codec_id))
        fail("its " + track + " track is " + avcodec_get_name(stream_->codecpar->codec_id) + "; " + mustBe());
    if (type == AVMEDIA_TYPE_VIDEO) {
        checkPictureSize(stream_->codecpar->width, stream_->codecpar->height);
        const int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (sound >= 0) sound_ = format->streams[sound];
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i] != stream_ && format->streams[i] != sound_) format->streams[i]->discard = AVDISCARD_ALL;

    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_) fail("out of memory");
    if (int e = avcodec_parameters_to_context(codec_.get(), stream_->codecpar); e < 0) fail(averrorText(e));
    // One thread: the caller already decodes on a worker of its own, and a single thread
    // gives the same pictures on every machine.
    codec_->thread_count = 1;
    codec_->pkt_timebase = stream_->time_base;
    codec_->max_pixels = kMaxPicturePixels;
    if (int e = avcodec_open2(codec_.get(), decoder, nullptr); e < 0) failOn(e);
}

bool MediaStream::next(AVFrame* frame) {
    if (!codec_) return false;
    for (;;) {
        int err = avcodec_receive_frame(codec_.get(), frame);
        if (err == 0) return true;
        if (err == AVERROR_EOF) return false;
        if (err != AVERROR(EAGAIN)) failOn(err);
        if (!feed()) {
            if (flushed_) return false;
            flushed_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
        }
    }
}

bool MediaStream::feed() {
    for (;;) {
        if (deadline_.stopped()) fail("stopped");
        if (deadline_.passed()) fail(deadline_.overrun());
        int err = av_read_frame(format_.get(), packet_.get());
        if (err == AVERROR_EOF) return false;
        if (err < 0) failOn(err);
        bool ours = packet_->stream_index == stream_->index;
        if (sound_ && packet_->stream_index == sound_->index) noteSound(*packet_);
        if (ours) err = avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (err < 0) failOn(err);
        if (ours) return true;
    }
}

void MediaStream::noteSound(const AVPacket& packet) {
    if (packet.pts == AV_NOPTS_VALUE) return;
    const std::int64_t start = sound_->start_time == AV_NOPTS_VALUE ? 0 : sound_->start_time;
    const std::int64_t end = packet.pts - start + std::max<std::int64_t>(packet.duration, 0);
    soundEnd_ = std::max(soundEnd_, av_rescale_q(end, sound_->time_base, AVRational{1, 1'000'000}));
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
