// The decoder for builds without FFmpeg (the browser's): every video is one it cannot play.
// It answers like a decoder that met an unreadable file, so a scene with a video player still
// loads, the log says once why nothing shows, and a scene waiting for the video's end goes on.
#include "platform/video/video_decoder.h"

namespace pelita::video {

VideoDecoder::VideoDecoder(std::filesystem::path file, VideoOptions options)
    : file_(std::move(file)), options_(options), queue_(options.ahead) {}

VideoDecoder::~VideoDecoder() = default;

void VideoDecoder::prepare() {
    if (state() != VideoState::Idle) return;
    report("video '" + file_.string() + "': this build cannot play videos", 0);
}

void VideoDecoder::report(const std::string& message, std::int64_t) {
    std::lock_guard lock(mutex_);
    error_ = message;
    errorTaken_ = false;
    state_.store(VideoState::Failed, std::memory_order_release);
}

bool VideoDecoder::waitUntilPrepared() { return false; }

const Picture* VideoDecoder::pictureAt(std::int64_t) { return nullptr; }

bool VideoDecoder::hasEnded(std::int64_t) { return state() == VideoState::Failed; }

const SoundTrack& VideoDecoder::sound() const { return sound_; }

std::string VideoDecoder::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::optional<std::string> VideoDecoder::takeError() {
    std::lock_guard lock(mutex_);
    if (error_.empty() || errorTaken_) return std::nullopt;
    errorTaken_ = true;
    return error_;
}

}  // namespace pelita::video
