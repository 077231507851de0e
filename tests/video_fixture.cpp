/*
 * Encodes solid-colour pictures and a 440 Hz tone into a WebM file, and reads a decoder's sound
 * back for comparison. The writer opens the encoders, adds their streams, writes the header, feeds
 * pictures and sound in step, flushes both encoders and ends with the trailer; FFmpeg needs that
 * order. One Output owns the contexts and lends its single frame and packet to every step.
 * Failures become exceptions on the way, and writeFixtureVideo() turns them into a test failure.
 */
#include "video_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace pelita::test {

namespace {

// Opus encodes only at certain rates; 48000 is one of them and 44100 is not.
constexpr int kSoundRate = 48000;
// Used only when the encoder names no frame size of its own.
constexpr int kSoundChunk = 1024;

// FFmpeg reports errors as negative numbers; zero and above mean success, so those pass.
void check(int err, const char* what) {
    if (err >= 0) return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
}

// Hands the pointer back so that a call can be wrapped in place. It takes no ownership: freeing
// stays with the caller.
template <typename T>
T* made(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("cannot make ") + what);
    return p;
}

// Members start as null because write() fills them one by one and may throw in between; the FFmpeg
// calls in the destructor accept null.
struct Output {
    ~Output() {
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        av_frame_free(&frame);
        av_packet_free(&packet);
        // Freeing the format context does not close its file, so this must come first, while
        // `format` still leads to it.
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    // Both streams belong to `format` and go with it, so the destructor does not free them.
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
};

AVStream* addStream(Output& out, AVCodecContext* codec) {
    // Has to be set before the encoder opens, since that is when it decides whether its headers go
    // into the stream's description or into the packets.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(codec, codec->codec, nullptr), "open encoder");
    AVStream* stream = made(avformat_new_stream(out.format, nullptr), "stream");
    // Copied after opening, because only then has the encoder filled in its own headers.
    check(avcodec_parameters_from_context(stream->codecpar, codec), "stream parameters");
    // Only a wish: writing the header may set another time base, which is why drain() converts
    // every packet.
    stream->time_base = codec->time_base;
    return stream;
}

// Returns the context set up but not opened; addStream() opens it, and the caller owns it.
AVCodecContext* openVideo(const FixtureVideo& video) {
    const AVCodec* codec = made(avcodec_find_encoder_by_name("libvpx"), "VP8 encoder");
    AVCodecContext* c = made(avcodec_alloc_context3(codec), "VP8 context");
    c->width = video.width;
    c->height = video.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick a picture, so a picture's index serves as its timestamp: at 10 a second, 7 means
    // 0.7 s.
    c->time_base = AVRational{1, video.fps};
    c->framerate = AVRational{video.fps, 1};
    // Near-lossless, so a solid colour comes back within a few levels.
    c->bit_rate = 2'000'000;
    c->qmin = 0;
    c->qmax = 4;
    c->gop_size = 4;
    c->thread_count = 1;
    return c;
}

AVCodecContext* openSound() {
    // Opus rather than Vorbis: WebM tells the decoder how many samples of its first and last
    // frames to drop, so the track comes back at exactly the length written.
    const AVCodec* codec = made(avcodec_find_encoder_by_name("libopus"), "Opus encoder");
    AVCodecContext* c = made(avcodec_alloc_context3(codec), "Opus context");
    // Has to agree with writeSoundChunk(), which fills the frame with floats.
    c->sample_fmt = AV_SAMPLE_FMT_FLT;
    c->sample_rate = kSoundRate;
    av_channel_layout_default(&c->ch_layout, 1);
    // One tick a sample, so the number of a chunk's first sample is its timestamp.
    c->time_base = AVRational{1, kSoundRate};
    c->bit_rate = 64000;
    return c;
}

// Sends one frame and writes the packets that are ready. EAGAIN means the encoder wants more input
// first, which is the normal way out. A null frame ends the input: the encoder then gives out what
// it held back, the loop leaves with EOF, and no more frames may follow.
void drain(Output& out, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    check(avcodec_send_frame(codec, frame), "encode");
    for (;;) {
        int err = avcodec_receive_packet(codec, out.packet);
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return;
        check(err, "encode");
        // The encoder counts in its own ticks, the stream in others: picture 3 at a tenth of a
        // second becomes 300 in a stream that counts milliseconds.
        av_packet_rescale_ts(out.packet, codec->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        // This call takes over the packet's contents and leaves it blank, so the next round can
        // use it again without freeing anything.
        check(av_interleaved_write_frame(out.format, out.packet), "write packet");
    }
}

void writePicture(Output& out, const FixtureVideo& video, std::size_t i) {
    // Rows longer than the picture and a row more, all of its colour: the converter reads a
    // little past the last pixel of a row for odd sizes, and must find the colour there too.
    const int stride = (video.width + 32) * 4;
    // For 64x48 a row takes (64 + 32) * 4 = 384 bytes, and 50 rows make 19'200.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(stride) * (video.height + 2));
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = video.pictures[i][0];
        rgba[p + 1] = video.pictures[i][1];
        rgba[p + 2] = video.pictures[i][2];
        rgba[p + 3] = 255;
    }
    AVFrame* f = out.frame;
    // Lets go of the last picture or chunk. The encoder may still hold that buffer, so the frame
    // gets a new one instead of being overwritten.
    av_frame_unref(f);
    f->format = AV_PIX_FMT_YUV420P;
    f->width = video.width;
    f->height = video.height;
    // Format and size must be set by now, as they decide how much is allocated.
    check(av_frame_get_buffer(f, 0), "picture buffer");
    SwsContext* sws = made(sws_getContext(video.width, video.height, AV_PIX_FMT_RGBA, video.width, video.height,
                                          AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr),
                           "colour converter");
    const std::uint8_t* src[1] = {rgba.data()};
    int pitch[1] = {stride};
    sws_scale(sws, src, pitch, 0, video.height, f->data, f->linesize);
    // Output does not own the converter, so it is freed before drain() has a chance to throw.
    sws_freeContext(sws);
    f->pts = static_cast<std::int64_t>(i);
    drain(out, out.video, out.videoStream, f);
}

void writeSoundChunk(Output& out, std::int64_t first, int count) {
    AVFrame* f = out.frame;
    av_frame_unref(f);
    f->format = AV_SAMPLE_FMT_FLT;
    f->sample_rate = kSoundRate;
    av_channel_layout_default(&f->ch_layout, 1);
    f->nb_samples = count;
    check(av_frame_get_buffer(f, 0), "sound buffer");
    auto* samples = reinterpret_cast<float*>(f->data[0]);
    // Counting from `first` carries the wave on from chunk to chunk without a jump. Half of full
    // scale is 0.5 * 32768 = 16384 in 16-bit samples, the peak the sound test expects.
    for (int s = 0; s < count; ++s)
        samples[s] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * double(first + s) / kSoundRate));
    f->pts = first;
    drain(out, out.sound, out.soundStream, f);
}

void write(const std::filesystem::path& file, const FixtureVideo& video) {
    Output out;
    // The format is named outright, so the file's extension does not matter: a name ending in .mkv
    // gets WebM as well.
    check(avformat_alloc_output_context2(&out.format, nullptr, "webm", file.c_str()), "output");
    // Asks the muxer to leave out data that would differ from run to run.
    out.format->flags |= AVFMT_FLAG_BITEXACT;
    out.frame = made(av_frame_alloc(), "frame");
    out.packet = made(av_packet_alloc(), "packet");
    out.video = openVideo(video);
    out.videoStream = addStream(out, out.video);
    // Widened before multiplying: 60'000 ms would give 2'880'000'000, too much for a 32-bit int.
    // 500 ms give 24'000 samples.
    const std::int64_t soundSamples = std::int64_t{video.soundMilliseconds} * kSoundRate / 1000;
    if (soundSamples > 0) {
        out.sound = openSound();
        out.soundStream = addStream(out, out.sound);
    }
    check(avio_open(&out.format->pb, file.c_str(), AVIO_FLAG_WRITE), "open file");
    // Both streams must exist by now, since the header describes them.
    check(avformat_write_header(out.format, nullptr), "header");

    // Pictures and sound in time order, as a real file interleaves them. Only the very last
    // sound frame may be shorter than the encoder's frame size.
    const int chunk = out.sound && out.sound->frame_size > 0 ? out.sound->frame_size : kSoundChunk;
    std::int64_t soundDone = 0;
    // Writes whole chunks, so it may run past `until`: with 1024 a chunk and 4'800 asked for, five
    // chunks reach 5'120, and the next call goes on from there. It never passes the end of the
    // track.
    auto soundUntil = [&](std::int64_t until) {
        while (soundDone < std::min(until, soundSamples)) {
            const int count = static_cast<int>(std::min<std::int64_t>(chunk, soundSamples - soundDone));
            writeSoundChunk(out, soundDone, count);
            soundDone += count;
        }
    };
    for (std::size_t i = 0; i < video.pictures.size(); ++i) {
        writePicture(out, video, i);
        // Brings the sound up to the end of picture i: after picture 0 at 10 a second, that is
        // 4'800 samples.
        soundUntil(std::int64_t(i + 1) * kSoundRate / video.fps);
    }
    // Writes what is left when the sound outlasts the pictures.
    soundUntil(soundSamples);
    // Both encoders may still hold packets, which would be lost if the trailer came first.
    drain(out, out.video, out.videoStream, nullptr);
    if (out.sound) drain(out, out.sound, out.soundStream, nullptr);
    check(av_write_trailer(out.format), "trailer");
}

}  // namespace

void writeFixtureVideo(const std::filesystem::path& file, const FixtureVideo& video) {
    // The encoders' banners would only clutter the test output; never louder than the decoder.
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    // FAIL() leaves only this function, so a test that calls it from its own body runs on after
    // the failure.
    try {
        write(file, video);
    } catch (const std::exception& e) {
        FAIL() << "cannot write the fixture video " << file << ": " << e.what();
    }
}

std::vector<std::int16_t> drain(video::SoundStream& stream) {
    stream.listen();
    std::vector<std::int16_t> all;
    std::int64_t taken = 0;
    // A stream that never ends then fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Over first: nothing is added after that, so what is there then is the rest.
        const bool over = stream.over();
        // decoded() counts frames from the start of the track: with 4'800 decoded and 3'000 taken,
        // 1'800 frames are ready, which are 3'600 values in `all`.
        const std::int64_t there = stream.decoded() - taken;
        if (there > 0) {
            const std::size_t at = all.size();
            all.resize(at + static_cast<std::size_t>(there) * video::SoundStream::kChannels);
            stream.read(all.data() + at, static_cast<std::size_t>(there));
            taken += there;
        } else if (over) {
            return all;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ADD_FAILURE() << "the sound stream did not come to its end in 20 s";
    return all;
}

std::vector<std::int16_t> soundOf(const std::filesystem::path& file, int rate) {
    video::VideoDecoder decoder(file, video::VideoOptions{.soundRate = rate});
    decoder.prepare();
    if (!decoder.waitUntilPrepared()) {
        // FAIL() works only in functions that return nothing, so the failure is recorded here and
        // the caller gets an empty track.
        ADD_FAILURE() << decoder.error();
        return {};
    }
    return drain(decoder.sound());
}

ScratchFolder::ScratchFolder() {
    // mkdtemp() writes the folder's final name over the X's, so it needs a string it may change,
    // and `path` is set only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelita-video-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code, remove_all() reports a failed removal without throwing; an exception
    // leaving a destructor would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace pelita::test
