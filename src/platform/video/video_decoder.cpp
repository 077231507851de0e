#include "platform/video/video_decoder.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "platform/video/codec_loader.h"

namespace pelita::video {

namespace {

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;
// A file whose pictures and sound both stop this much before the length it gives has been
// cut short (a copy broken off, a download not finished): the tracks of a whole file reach
// its end within a frame or an audio packet.
constexpr std::int64_t kCutShortBy = 200'000;

std::string noDecoder(const std::string& why) { return "no video decoder in this build (" + why + ")"; }

std::string seconds(std::int64_t micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(micros) / 1e6);
    return text;
}

}  // namespace

VideoDecoder::VideoDecoder(std::filesystem::path file, VideoOptions options)
    : file_(std::move(file)), options_(options), queue_(options.ahead) {}

VideoDecoder::~VideoDecoder() {
    stop_ = true;
    queue_.close();
    if (worker_.joinable()) worker_.join();
}

void VideoDecoder::prepare() {
    if (state() != VideoState::Idle) return;
    if (options_.soundRate < kLowestRate || options_.soundRate > kHighestRate) {
        report(named("cannot play sound at " + std::to_string(options_.soundRate) + " Hz"), 0);
        return;
    }
    if (!codecsMayLoad()) {
        // Known already (a build without the module, or one that failed to load): no worker
        // is started for nothing, which also keeps a build without threads from needing one.
        std::string why;
        loadCodecs(why);
        report(named(noDecoder(why)), 0);
        return;
    }
    state_.store(VideoState::Preparing, std::memory_order_release);
    worker_ = std::thread([this] { run(); });
}

void VideoDecoder::run() {
    std::string why;
    const Codecs* codecs = loadCodecs(why);
    if (!codecs) {
        report(named(noDecoder(why)), 0);
        return;
    }
    std::string error;
    const std::unique_ptr<PictureSource> frames(codecs->openPictures(file_.c_str(), stop_, error));
    if (!frames) {
        failWith(error, 0);
        return;
    }
    try {
        Picture first = queue_.spare();
        switch (frames->next(first, std::numeric_limits<std::int64_t>::min(), error)) {
            case PictureSource::Next::Picture:
                break;
            case PictureSource::Next::End:
                report(named("has no pictures"), 0);
                return;
            case PictureSource::Next::Failed:
                failWith(error, frames->endOfDecoded());
                return;
        }
        if (!queue_.push(std::move(first))) return;
        SoundTrack sound;
        if (!codecs->decodeSound(file_.c_str(), options_.soundRate, stop_, sound, error)) {
            failWith(error, frames->endOfDecoded());
            return;
        }
        becomeReady(std::move(sound), frames->duration());
        decodeRest(*frames);
    } catch (const std::exception& e) {
        if (stop_) return;
        report(named(dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what()), frames->endOfDecoded());
    }
}

std::string VideoDecoder::named(const std::string& what) const { return "video '" + file_.string() + "': " + what; }

void VideoDecoder::failWith(const std::string& error, std::int64_t endOfPictures) {
    if (stop_) return;  // stopping reads as a failure to the module; it is none
    report(error.empty() ? named("the video module gave no reason") : error, endOfPictures);
}

void VideoDecoder::becomeReady(SoundTrack sound, std::int64_t duration) {
    std::lock_guard lock(mutex_);
    sound_ = std::move(sound);
    duration_.store(duration, std::memory_order_release);
    state_.store(VideoState::Ready, std::memory_order_release);
    prepared_.notify_all();
}

void VideoDecoder::decodeRest(PictureSource& frames) {
    std::string error;
    for (;;) {
        Picture picture = queue_.spare();
        const PictureSource::Next next = frames.next(picture, queue_.clock(), error);
        skipped_.store(frames.skipped(), std::memory_order_relaxed);
        if (next == PictureSource::Next::Failed) {
            failWith(error, frames.endOfDecoded());
            return;
        }
        if (next == PictureSource::Next::End) break;
        if (!queue_.push(std::move(picture))) return;
    }
    const std::int64_t stated = duration();
    const std::int64_t reached = std::max(frames.endOfDecoded(), sound_.duration());
    if (stated >= 0 && reached + kCutShortBy < stated) {
        report(
            named("ends at " + seconds(reached) + " though the file says " + seconds(stated) + "; it looks cut short"),
            frames.endOfDecoded());
        return;
    }
    if (stated < 0) duration_.store(frames.endOfDecoded(), std::memory_order_release);
    queue_.finish();
}

void VideoDecoder::report(const std::string& message, std::int64_t endOfPictures) {
    {
        std::lock_guard lock(mutex_);
        error_ = message;
        errorTaken_ = false;
        if (state() == VideoState::Ready) {
            // Broken off mid-file: what was decoded still plays, and the video ends there.
            duration_.store(endOfPictures, std::memory_order_release);
        } else {
            state_.store(VideoState::Failed, std::memory_order_release);
        }
        prepared_.notify_all();
    }
    queue_.finish();
}

bool VideoDecoder::waitUntilPrepared() {
    std::unique_lock lock(mutex_);
    prepared_.wait(lock, [&] { return state() != VideoState::Preparing; });
    return state() == VideoState::Ready;
}

const Picture* VideoDecoder::pictureAt(std::int64_t time) {
    if (options_.timing == Timing::Exact) waitUntilPrepared();
    if (state() != VideoState::Ready) return nullptr;
    queue_.advance(std::max<std::int64_t>(time, 0), current_, options_.timing == Timing::Exact);
    return current_.index >= 0 ? &current_ : nullptr;
}

bool VideoDecoder::hasEnded(std::int64_t time) {
    if (options_.timing == Timing::Exact) pictureAt(time);
    if (state() == VideoState::Failed) return true;
    std::int64_t length = duration();
    return state() == VideoState::Ready && length >= 0 && time >= length;
}

const SoundTrack& VideoDecoder::sound() const {
    static const SoundTrack none;
    return isReady() ? sound_ : none;
}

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
