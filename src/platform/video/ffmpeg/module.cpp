// The video module's face: the decoder's table of functions over FFmpeg's libraries. The game
// loads this library on its first video only, so a start without one never maps FFmpeg and
// the hundred libraries it brings.

#include <exception>
#include <new>

#include "platform/video/codecs.h"
#include "platform/video/ffmpeg/frame_stream.h"
#include "platform/video/ffmpeg/sound_decoding.h"
#include "platform/video/ffmpeg/video_error.h"

namespace pelita::video {

namespace {

/// What the exception being handled says, phrased for the log. Called inside a catch block;
/// never throws, so nothing escapes the module even when memory runs out for the text.
void describeCurrent(const char* file, std::string& error) noexcept {
    try {
        try {
            throw;
        } catch (const VideoError& e) {
            error = e.what();
        } catch (const std::bad_alloc&) {
            error = "video '" + std::string(file) + "': out of memory";
        } catch (const std::exception& e) {
            error = "video '" + std::string(file) + "': " + e.what();
        } catch (...) {
            error = "video '" + std::string(file) + "': failed for an unknown reason";
        }
    } catch (...) {
        error.clear();  // the decoder words an empty reason itself
    }
}

class FfmpegPictures final : public PictureSource {
public:
    FfmpegPictures(const MediaBytes& bytes, const TimeBudget& budget, const std::atomic<bool>& stop)
        : file_(bytes.name), frames_(bytes, budget, stop) {}

    Next next(Picture& out, std::int64_t skipBefore, std::string& error) noexcept override {
        try {
            return frames_.next(out, skipBefore) ? Next::Picture : Next::End;
        } catch (...) {
            describeCurrent(file_.c_str(), error);
            return Next::Failed;
        }
    }
    std::int64_t duration() const noexcept override { return frames_.duration(); }
    std::int64_t endOfDecoded() const noexcept override { return frames_.endOfDecoded(); }
    std::int64_t endOfSoundRead() const noexcept override { return frames_.endOfSoundRead(); }
    std::int64_t skipped() const noexcept override { return frames_.skipped(); }

private:
    std::string file_;
    FrameStream frames_;
};

class FfmpegSound final : public SoundSource {
public:
    FfmpegSound(const MediaBytes& bytes, int rate, const TimeBudget& budget, const std::atomic<bool>& stop)
        : file_(bytes.name), reader_(bytes, rate, budget, stop) {}

    Next next(std::vector<std::int16_t>& out, std::string& error) noexcept override {
        try {
            return reader_.next(out) ? Next::Sound : Next::End;
        } catch (...) {
            describeCurrent(file_.c_str(), error);
            return Next::Failed;
        }
    }

private:
    std::string file_;
    SoundReader reader_;
};

PictureSource* openPictures(const MediaBytes& bytes, const TimeBudget& budget, const std::atomic<bool>& stop,
                            std::string& error) noexcept {
    try {
        return new FfmpegPictures(bytes, budget, stop);
    } catch (...) {
        describeCurrent(bytes.name, error);
        return nullptr;
    }
}

SoundSource* openSound(const MediaBytes& bytes, int rate, const TimeBudget& budget, const std::atomic<bool>& stop,
                       std::string& error) noexcept {
    try {
        return new FfmpegSound(bytes, rate, budget, stop);
    } catch (...) {
        describeCurrent(bytes.name, error);
        return nullptr;
    }
}

const Codecs kCodecs{.version = Codecs::kVersion, .openPictures = openPictures, .openSound = openSound};

}  // namespace

}  // namespace pelita::video

extern "C" __attribute__((visibility("default"))) const pelita::video::Codecs* pelita_video_codecs() {
    return &pelita::video::kCodecs;
}
