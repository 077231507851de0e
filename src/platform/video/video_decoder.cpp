#include "platform/video/video_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "platform/video/codec_loader.h"
#include "platform/video/module_hold.h"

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

std::string tooLarge() { return "is larger than " + std::to_string(kMaxVideoBytes >> 20) + " MB"; }

/// A file on disk, whole, in the words the system has for what stops it.
bool readDisk(const std::filesystem::path& file, std::string& bytes, std::string& why) {
    // Not blocking, so a pipe named like a video cannot hold the worker before it is refused.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) why = std::error_code(errno, std::generic_category()).message();
    if (ok && !S_ISREG(info.st_mode)) {
        why = kNotAFile;
        ok = false;
    }
    if (ok && static_cast<std::uint64_t>(info.st_size) > kMaxVideoBytes) {
        why = tooLarge();
        ok = false;
    }
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = std::error_code(errno, std::generic_category()).message();
            ok = n >= 0;
            if (n == 0) break;  // shorter than it was a moment ago
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return ok;
}

}  // namespace

VideoDecoder::VideoDecoder(GameFiles files, std::string name, VideoOptions options)
    : files_(std::move(files)),
      name_(std::move(name)),
      file_((*files_)->openName(name_)),
      options_(options),
      queue_(options.ahead),
      sound_(options.soundRate) {}

VideoDecoder::VideoDecoder(std::filesystem::path file, VideoOptions options)
    : file_(std::move(file)), options_(options), queue_(options.ahead), sound_(options.soundRate) {}

VideoDecoder::~VideoDecoder() {
    stop_ = true;
    wakeModuleWaiters();
    queue_.close();
    sound_.close();
    if (worker_.joinable()) worker_.join();
    // Started by the worker, so known for certain only once it has finished.
    if (soundWorker_.joinable()) soundWorker_.join();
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

bool VideoDecoder::readFile(std::string& why) {
    if (!files_) return readDisk(file_, bytes_, why);
    return (*files_)->read(name_, kMaxVideoBytes, bytes_, why);
}

void VideoDecoder::run() {
    // Nothing is loaded or read while the player's first picture is on its way (ModuleHold).
    if (!waitForModule(stop_)) return;
    std::string why;
    const Codecs* codecs = loadCodecs(why);
    if (!codecs) {
        report(named(noDecoder(why)), 0);
        return;
    }
    std::unique_ptr<PictureSource> frames;
    try {
        if (!readFile(why)) {
            report(named(why), 0);
            return;
        }
        const MediaBytes media{file_.c_str(), reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
        std::string error;
        frames.reset(codecs->openPictures(media, options_.budget, stop_, error));
        if (!frames) {
            failWith(error, 0);
            return;
        }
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
        std::unique_ptr<SoundSource> sound(codecs->openSound(media, options_.soundRate, options_.budget, stop_, error));
        if (!sound) {
            failWith(error, frames->endOfDecoded());
            return;
        }
        std::vector<std::int16_t> rest;
        if (!startSound(*sound, rest)) return;
        becomeReady(frames->duration());
        if (!sound_.over()) startSoundWorker(std::move(sound), std::move(rest));
        decodeRest(*frames);
    } catch (const std::exception& e) {
        if (stop_) return;
        report(named(dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what()),
               frames ? frames->endOfDecoded() : 0);
    }
}

bool VideoDecoder::startSound(SoundSource& sound, std::vector<std::int16_t>& rest) {
    // The start of the sound is there before the video is ready, so it plays from the first
    // picture without a gap; a track that breaks off this early fails the video, as one that
    // cannot be opened does. Nothing plays it yet, so only what fits in the ring goes in here
    // and the rest of the last piece is left for the sound worker, which may wait for room.
    const std::int64_t enough = std::int64_t{options_.soundRate} * SoundStream::kReadyMicros / 1'000'000;
    std::string error;
    while (sound_.decoded() < enough) {
        rest.clear();
        switch (sound.next(rest, error)) {
            case SoundSource::Next::Sound: {
                const std::size_t fits = std::min<std::size_t>(
                    rest.size(), static_cast<std::size_t>(sound_.room()) * SoundStream::kChannels);
                if (!sound_.add(rest.data(), fits)) return false;
                rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(fits));
                if (!rest.empty()) return true;
                break;
            }
            case SoundSource::Next::End:
                sound_.end();
                return true;
            case SoundSource::Next::Failed:
                failWith(error, 0);
                return false;
        }
    }
    rest.clear();
    return true;
}

void VideoDecoder::startSoundWorker(std::unique_ptr<SoundSource> sound, std::vector<std::int16_t> rest) {
    try {
        soundWorker_ = std::thread([this, s = std::move(sound), r = std::move(rest)]() mutable {
            if (sound_.add(r.data(), r.size())) feedSound(*s);
        });
    } catch (const std::system_error& e) {
        // Its sound breaks off where it stands, rather than leave the clock waiting for it.
        sound_.fail(named(std::string("cannot decode its sound: ") + e.what()));
    }
}

void VideoDecoder::feedSound(SoundSource& sound) {
    std::vector<std::int16_t> piece;
    std::string error;
    for (;;) {
        piece.clear();
        switch (sound.next(piece, error)) {
            case SoundSource::Next::Sound:
                if (!sound_.add(piece.data(), piece.size())) return;
                break;
            case SoundSource::Next::End:
                sound_.end();
                return;
            case SoundSource::Next::Failed:
                if (stop_) return;  // stopping reads as a failure to the module; it is none
                sound_.fail(error.empty() ? named("the video module gave no reason") : error);
                return;
        }
    }
}

std::string VideoDecoder::named(const std::string& what) const { return "video '" + file_.string() + "': " + what; }

void VideoDecoder::failWith(const std::string& error, std::int64_t endOfPictures) {
    if (stop_) return;  // stopping reads as a failure to the module; it is none
    report(error.empty() ? named("the video module gave no reason") : error, endOfPictures);
}

void VideoDecoder::becomeReady(std::int64_t duration) {
    std::lock_guard lock(mutex_);
    duration_.store(duration, std::memory_order_release);
    state_.store(VideoState::Ready, std::memory_order_release);
    prepared_.notify_all();
}

void VideoDecoder::decodeRest(PictureSource& frames) {
    std::string error;
    for (;;) {
        // Room first, then a buffer: a picture is decoded only into the one the game has just
        // handed back, so no more are held than the one showing and the one to show next.
        if (!queue_.waitForRoom()) return;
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
    // The sound's packets went by the pictures' reader, so how far the sound reaches is known
    // without waiting for it to be decoded, which goes only as fast as it is played.
    const std::int64_t reached = std::max(frames.endOfDecoded(), frames.endOfSoundRead());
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
    // A video that never got ready has no sound to give, which holds from when it is seen to
    // have failed. Only the worker makes it ready, and the worker or prepare() reports.
    if (state() != VideoState::Ready) sound_.close();
    {
        std::lock_guard lock(mutex_);
        if (!soundBroke_) {
            error_ = message;
            errorTaken_ = false;
        }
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

void VideoDecoder::followSound(std::int64_t time) {
    if (soundBrokeAt_ >= 0) return;
    if (options_.timing == Timing::Exact) sound_.followClock(time);
    const auto broken = sound_.brokenBy(time);
    if (!broken) return;
    // Seen at the game time where the sound broke off (the clock waited for the sound to get
    // there), so the video ends at the same point on every run.
    soundBrokeAt_ = broken->second;
    std::lock_guard lock(mutex_);
    soundBroke_ = true;
    error_ = broken->first;
    errorTaken_ = false;
    const std::int64_t length = duration_.load(std::memory_order_acquire);
    if (length < 0 || soundBrokeAt_ < length) duration_.store(soundBrokeAt_, std::memory_order_release);
}

bool VideoDecoder::waitUntilPrepared() {
    std::unique_lock lock(mutex_);
    prepared_.wait(lock, [&] { return state() != VideoState::Preparing; });
    return state() == VideoState::Ready;
}

const Picture* VideoDecoder::pictureAt(std::int64_t time) {
    if (options_.timing == Timing::Exact) waitUntilPrepared();
    if (state() != VideoState::Ready) return nullptr;
    time = std::max<std::int64_t>(time, 0);
    followSound(time);
    queue_.advance(time, current_, options_.timing == Timing::Exact);
    return current_.index >= 0 ? &current_ : nullptr;
}

bool VideoDecoder::hasEnded(std::int64_t time) {
    if (options_.timing == Timing::Exact) pictureAt(time);
    if (state() == VideoState::Failed) return true;
    if (state() != VideoState::Ready) return false;
    followSound(std::max<std::int64_t>(time, 0));
    if (soundBrokeAt_ >= 0) return true;
    std::int64_t length = duration();
    return length >= 0 && time >= length;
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
