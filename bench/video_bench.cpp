// The video decoder's costs on the game's intro clip: time to the first picture (prepare),
// decoding one picture, decoding the sound track, and the memory a playing decoder holds.
// Run: ./build/video_bench (figures go to the notes, not to unit tests).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/video/ffmpeg/frame_stream.h"
#include "platform/video/ffmpeg/sound_decoding.h"
#include "platform/video/video_decoder.h"

namespace pelita::video {
namespace {

std::filesystem::path intro() { return std::filesystem::path(PELITA_SOURCE_ASSETS) / "video" / "intro.webm"; }

/// The intro's bytes, as the decoder hands them to the module.
const std::string& introBytes() {
    static const std::string bytes = [] {
        std::ifstream in(intro(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }();
    return bytes;
}
MediaBytes introMedia() {
    return {"intro.webm", reinterpret_cast<const std::uint8_t*>(introBytes().data()), introBytes().size()};
}

constexpr std::int64_t kFps = 30;
std::int64_t pictureTime(std::int64_t n) { return n * 1'000'000 / kFps; }

/// Resident memory of this process in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

/// From prepare() to ready: reading the file, its first picture and its first second of sound.
void BM_IntroPrepare(benchmark::State& state) {
    for (auto _ : state) {
        VideoDecoder decoder(intro());
        decoder.prepare();
        if (!decoder.waitUntilPrepared()) state.SkipWithError(decoder.error().c_str());
        benchmark::DoNotOptimize(decoder.pictureAt(0));
    }
}
BENCHMARK(BM_IntroPrepare)->UseRealTime()->Unit(benchmark::kMillisecond);

/// Opening the file and decoding and converting its first picture, without the sound.
void BM_IntroFirstPicture(benchmark::State& state) {
    std::atomic<bool> stop{false};
    for (auto _ : state) {
        FrameStream frames(introMedia(), TimeBudget{}, stop);
        Picture first;
        frames.next(first, 0);
        benchmark::DoNotOptimize(first.rgba.data());
    }
}
BENCHMARK(BM_IntroFirstPicture)->Unit(benchmark::kMillisecond);

/// The sound track alone, decoded and resampled to 44100 Hz stereo, piece by piece.
void BM_IntroSoundTrack(benchmark::State& state) {
    std::atomic<bool> stop{false};
    std::vector<std::int16_t> piece;
    for (auto _ : state) {
        SoundReader sound(introMedia(), 44100, TimeBudget{}, stop);
        for (piece.clear(); sound.next(piece); piece.clear()) benchmark::DoNotOptimize(piece.data());
    }
}
BENCHMARK(BM_IntroSoundTrack)->Unit(benchmark::kMillisecond);

/// One picture after the other at 30 a second, waiting for each (Exact timing): the worker's
/// decoding and RGBA conversion of one picture, plus the hand-over.
void BM_IntroPicture(benchmark::State& state) {
    auto decoder = std::make_unique<VideoDecoder>(intro(), VideoOptions{.timing = Timing::Exact});
    decoder->prepare();
    decoder->waitUntilPrepared();
    std::int64_t n = 0;
    for (auto _ : state) {
        if (decoder->hasEnded(pictureTime(n))) {
            state.PauseTiming();
            decoder = std::make_unique<VideoDecoder>(intro(), VideoOptions{.timing = Timing::Exact});
            decoder->prepare();
            decoder->waitUntilPrepared();
            n = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(decoder->pictureAt(pictureTime(n++)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntroPicture)->UseRealTime()->Unit(benchmark::kMillisecond);

/// What a decoder adds to the process: once ready, and at its peak playing the whole clip.
void BM_IntroMemory(benchmark::State& state) {
    double ready = 0, peak = 0;
    for (auto _ : state) {
        const double before = residentBytes();
        VideoDecoder decoder(intro(), VideoOptions{.timing = Timing::Exact});
        decoder.prepare();
        decoder.waitUntilPrepared();
        ready = residentBytes() - before;
        peak = ready;
        for (std::int64_t n = 0; !decoder.hasEnded(pictureTime(n)); ++n) {
            benchmark::DoNotOptimize(decoder.pictureAt(pictureTime(n)));
            peak = std::max(peak, residentBytes() - before);
        }
    }
    state.counters["ready_MB"] = ready / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_IntroMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelita::video

BENCHMARK_MAIN();
