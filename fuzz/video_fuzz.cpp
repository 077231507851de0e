// Any bytes as a video of the game's files, held in memory as a package's files are: the
// decoder reads it through the files and the video module opens it from those bytes alone; its
// first pictures and the sound that goes with them are decoded, each step within a time budget. It ends
// ready or failed with a message naming the file, every picture within the sizes a video may
// have, never a crash, a hang or unbounded memory.
//
// The module's code is linked into the harness, and the harness is its loader, so the fuzzer
// sees into FFmpeg's side as into the decoder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_source.h"
#include "platform/video/codec_loader.h"
#include "platform/video/codecs.h"
#include "platform/video/video_decoder.h"

extern "C" const pelita::video::Codecs* pelita_video_codecs();

namespace pelita::video {

const Codecs* loadCodecs(std::string&) { return pelita_video_codecs(); }

bool codecsMayLoad() { return true; }

}  // namespace pelita::video

namespace {

constexpr const char* kName = "video/fuzz.webm";

/// The one file of the input, in memory: there is no path on disk for FFmpeg to open.
class OneFile final : public pelita::FileSource {
public:
    explicit OneFile(std::string bytes) : bytes_(std::move(bytes)) {}

    pelita::FileKind kind(const std::string& name) const override {
        return name == kName ? pelita::FileKind::File : pelita::FileKind::Missing;
    }
    bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const override {
        if (name != kName) {
            why = pelita::kNoSuchFile;
            return false;
        }
        if (bytes_.size() > limit) {
            why = pelita::tooLargeRefusal(limit);
            return false;
        }
        bytes = bytes_;
        return true;
    }
    std::vector<std::string> list(const std::string&) const override { return {}; }
    std::string openName(const std::string& name) const override { return "memory:" + name; }
    std::string shown(const std::string& name) const override { return name; }

private:
    std::string bytes_;
};

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "video: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace video = pelita::video;
    const auto files = std::make_shared<OneFile>(std::string(reinterpret_cast<const char*>(data), size));
    // Budgets well inside libFuzzer's timeout for one input: opening, then each of the pictures
    // asked for below.
    video::VideoOptions options;
    options.timing = video::Timing::Exact;
    options.ahead = 1;
    options.budget = video::TimeBudget{.openMicros = 1'000'000, .stepMicros = 500'000};
    video::VideoDecoder decoder(pelita::GameFiles(files), kName, options);
    decoder.prepare();
    const std::string named = "video 'memory:" + std::string(kName) + "': ";
    if (!decoder.waitUntilPrepared()) {
        if (decoder.error().rfind(named, 0) != 0) fault("a failure that does not name the file: " + decoder.error());
        return 0;
    }
    // The first pictures, a tenth of a second apart, and the sound up to each.
    for (std::int64_t time = 0; time <= 400'000; time += 100'000) {
        const video::Picture* picture = decoder.pictureAt(time);
        if (!picture) fault("a ready video without a picture");
        if (picture->width < 1 || picture->height < 1 || picture->width > video::kMaxPictureSide ||
            picture->height > video::kMaxPictureSide ||
            std::int64_t{picture->width} * picture->height > video::kMaxPicturePixels)
            fault("a picture larger than a video may have");
        if (picture->rgba.size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
            fault("a picture whose pixels are not its size");
        if (decoder.hasEnded(time)) break;
    }
    if (const std::string error = decoder.error(); !error.empty() && error.rfind(named, 0) != 0)
        fault("a failure that does not name the file: " + error);
    return 0;
}
