#include "platform/video/ffmpeg/sound_decoding.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace pelita::video {

namespace {

constexpr int kChannels = 2;
constexpr int kLowestRate = 4000;
constexpr int kHighestRate = 384000;

struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

}  // namespace

/// Turns decoded frames of any layout, format and rate into our stereo 16-bit samples.
class Resampler {
public:
    Resampler(MediaStream& media, int rate) : media_(media), rate_(rate) {}

    void add(const AVFrame* frame, std::vector<std::int16_t>& out) {
        if (!swr_) open(frame);
        convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, out);
    }
    /// What the resampler still holds back.
    void finish(std::vector<std::int16_t>& out) {
        if (swr_) convert(nullptr, 0, out);
    }

private:
    void open(const AVFrame* frame) {
        // A rate far below any real track's would make each decoded frame many seconds long
        // once resampled.
        if (frame->sample_rate < kLowestRate || frame->sample_rate > kHighestRate)
            media_.fail("its sound is at " + std::to_string(frame->sample_rate) + " Hz");
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        // FFmpeg 5.1 takes the layouts by non-const pointer but only reads them.
        auto* layout = const_cast<AVChannelLayout*>(&frame->ch_layout);
        int err = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, rate_, layout,
                                      static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        swr_.reset(swr);
        // A mono track plays at full level on both sides, as SDL_mixer plays a mono clip,
        // rather than 3 dB down as a centre speaker folded into stereo would be.
        const double bothSides[2] = {1.0, 1.0};
        if (err >= 0 && frame->ch_layout.nb_channels == 1) err = swr_set_matrix(swr, bothSides, 1);
        if (err >= 0) err = swr_init(swr);
        if (err < 0) media_.fail("cannot convert its sound: " + averrorText(err));
    }

    void convert(const std::uint8_t** in, int count, std::vector<std::int16_t>& out) {
        int room = swr_get_out_samples(swr_.get(), count);
        if (room <= 0) return;
        std::size_t had = out.size();
        out.resize(had + static_cast<std::size_t>(room) * kChannels);
        auto* dst = reinterpret_cast<std::uint8_t*>(out.data() + had);
        int made = swr_convert(swr_.get(), &dst, room, in, count);
        if (made < 0) media_.fail("cannot convert its sound: " + averrorText(made));
        out.resize(had + static_cast<std::size_t>(made) * kChannels);
    }

    MediaStream& media_;
    int rate_;
    ResamplerPtr swr_;
};

SoundReader::SoundReader(const MediaBytes& bytes, int rate, const TimeBudget& budget, const std::atomic<bool>& stop)
    : media_(bytes, AVMEDIA_TYPE_AUDIO, budget, stop),
      frame_(av_frame_alloc()),
      resampler_(std::make_unique<Resampler>(media_, rate)) {
    if (!frame_) media_.fail("out of memory");
}

SoundReader::~SoundReader() = default;

bool SoundReader::next(std::vector<std::int16_t>& out) {
    if (over_) return false;
    media_.beginStep("decode its sound");
    if (media_.next(frame_.get())) {
        resampler_->add(frame_.get(), out);
        av_frame_unref(frame_.get());
        return true;
    }
    over_ = true;
    const std::size_t had = out.size();
    resampler_->finish(out);
    return out.size() > had;
}

}  // namespace pelita::video
