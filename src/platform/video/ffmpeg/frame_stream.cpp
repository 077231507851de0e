#include "platform/video/ffmpeg/frame_stream.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace pelita::video {

namespace {

// The converter writes a row in whole blocks of pixels, past its end for many widths (and
// past the end of the buffer on the last row). A picture whose rows are not a multiple of this
// many bytes (16 pixels, the most it writes at once) is converted into a buffer of the
// converter's own with rows that are, then copied out row by row.
constexpr int kConverterAlign = 64;

}  // namespace

FrameStream::FrameStream(const MediaBytes& bytes, const TimeBudget& budget, const std::atomic<bool>& stop)
    : media_(bytes, AVMEDIA_TYPE_VIDEO, budget, stop),
      frames_{FramePtr(av_frame_alloc()), FramePtr(av_frame_alloc())},
      converted_(av_frame_alloc()) {
    if (!media_.hasTrack()) media_.fail("has no picture track");
    if (!frames_[0] || !frames_[1] || !converted_) media_.fail("out of memory");
}

FrameStream::~FrameStream() { sws_freeContext(scaler_); }

bool FrameStream::next(Picture& out, std::int64_t skipBefore) {
    media_.beginStep("decode a picture");
    if (!pending_) {
        if (!decode(current_)) return false;
        pending_ = true;
    }
    while (times_[current_] < skipBefore) {
        const int other = 1 - current_;
        if (!decode(other)) break;
        if (times_[other] > skipBefore) {
            convert(current_, out);
            current_ = other;  // stays pending: the next call hands it out
            return true;
        }
        ++skipped_;
        current_ = other;
    }
    convert(current_, out);
    pending_ = false;
    return true;
}

bool FrameStream::decode(int slot) {
    AVFrame* frame = frames_[slot].get();
    av_frame_unref(frame);
    if (!media_.next(frame)) return false;
    std::int64_t time = media_.timeOf(frame);
    // Without a time stamp, or with one that goes back, the picture follows the one before.
    if (time < 0 || time <= lastTime_)
        time = lastTime_ < 0 ? 0 : lastTime_ + std::max<std::int64_t>(1, media_.frameInterval());
    times_[slot] = time;
    indexes_[slot] = decoded_++;
    lastTime_ = time;
    return true;
}

std::int64_t FrameStream::endOfDecoded() const {
    return lastTime_ < 0 ? 0 : lastTime_ + std::max<std::int64_t>(1, media_.frameInterval());
}

void FrameStream::convert(int slot, Picture& out) {
    const AVFrame* frame = frames_[slot].get();
    // A file may change its pictures' size at any key frame.
    media_.checkPictureSize(frame->width, frame->height);
    auto format = static_cast<AVPixelFormat>(frame->format);
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, format, frame->width, frame->height,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) media_.fail("cannot convert its pictures to RGBA");
    // Honour the file's colour matrix and range, so the colours are those the video was made with.
    int matrix = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(scaler_, sws_getCoefficients(matrix), fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);

    out.width = frame->width;
    out.height = frame->height;
    out.time = times_[slot];
    out.index = indexes_[slot];
    // The picture the game keeps has rows of exactly its width, as its texture wants them.
    const int pitch = frame->width * 4;
    out.rgba.resize(static_cast<std::size_t>(pitch) * frame->height);
    if (pitch % kConverterAlign == 0) {
        // Its rows are whole blocks already (the intro's are): converted in place.
        std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int pitches[4] = {pitch, 0, 0, 0};
        if (sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, pitches) != frame->height)
            media_.fail("cannot convert its pictures to RGBA");
        return;
    }
    AVFrame* rgba = converted_.get();
    if (rgba->width != frame->width || rgba->height != frame->height) {
        av_frame_unref(rgba);
        rgba->format = AV_PIX_FMT_RGBA;
        rgba->width = frame->width;
        rgba->height = frame->height;
        if (av_frame_get_buffer(rgba, kConverterAlign) < 0) {
            av_frame_unref(rgba);
            media_.fail("out of memory");
        }
    }
    if (sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, rgba->data, rgba->linesize) != frame->height)
        media_.fail("cannot convert its pictures to RGBA");
    av_image_copy_plane(out.rgba.data(), pitch, rgba->data[0], rgba->linesize[0], pitch, frame->height);
}

}  // namespace pelita::video
