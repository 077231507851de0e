#include "platform/video/ffmpeg/sound_decoding.h"

#include <memory>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/video/ffmpeg/media_stream.h"

namespace pelita::video {

namespace {

struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

/// Turns decoded frames of any layout, format and rate into our stereo 16-bit samples.
class Resampler {
public:
    Resampler(MediaStream& media, int rate, SoundTrack& out) : media_(media), rate_(rate), out_(out) {}

    void add(const AVFrame* frame) {
        if (!swr_) open(frame);
        convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    }
    /// What the resampler still holds back.
    void finish() {
        if (swr_) convert(nullptr, 0);
    }

private:
    void open(const AVFrame* frame) {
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

    void convert(const std::uint8_t** in, int count) {
        int room = swr_get_out_samples(swr_.get(), count);
        if (room <= 0) return;
        std::size_t had = out_.samples.size();
        out_.samples.resize(had + static_cast<std::size_t>(room) * SoundTrack::kChannels);
        auto* dst = reinterpret_cast<std::uint8_t*>(out_.samples.data() + had);
        int made = swr_convert(swr_.get(), &dst, room, in, count);
        if (made < 0) media_.fail("cannot convert its sound: " + averrorText(made));
        out_.samples.resize(had + static_cast<std::size_t>(made) * SoundTrack::kChannels);
    }

    MediaStream& media_;
    int rate_;
    SoundTrack& out_;
    ResamplerPtr swr_;
};

}  // namespace

SoundTrack decodeSoundTrack(const std::filesystem::path& file, int rate, const std::atomic<bool>& stop) {
    SoundTrack track;
    track.rate = rate;
    MediaStream media(file, AVMEDIA_TYPE_AUDIO, stop);
    FramePtr frame(av_frame_alloc());
    if (!frame) media.fail("out of memory");
    Resampler resampler(media, rate, track);
    while (media.next(frame.get())) {
        resampler.add(frame.get());
        av_frame_unref(frame.get());
    }
    resampler.finish();
    return track;
}

}  // namespace pelita::video
