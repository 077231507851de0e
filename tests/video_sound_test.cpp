// A video's sound as the player's mixer plays it, read back from SDL's disk audio driver: a
// track longer than the few seconds decoded ahead is streamed to the mixer whole and in order,
// and its channel is let go once it has played.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/player.h"
#include "platform/video/sound_stream.h"
#include "sdl_fixture.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;

using Samples = std::vector<std::int16_t>;

/// The part of `s` from its first sample that is not silent to its last one.
Samples sounding(const Samples& s) {
    const auto loud = [](std::int16_t v) { return v != 0; };
    const auto from = std::find_if(s.begin(), s.end(), loud);
    if (from == s.end()) return {};
    const auto to = std::find_if(s.rbegin(), s.rend(), loud).base();
    return Samples(from, to);
}

Samples readSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Samples out(bytes.size() / sizeof(std::int16_t));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(std::int16_t));
    return out;
}

/// The player on SDL's disk audio driver, which writes what is mixed to a file a little
/// faster than it would be heard, so the decoder has to keep up with a mixer that plays on.
class StreamedVideoSound : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "8", 1);  // milliseconds a buffer of 23 ms
    }
    void TearDown() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    ScratchFolder scratch;
    fs::path written = scratch / "mixed.raw";
    std::ostringstream err;
};

TEST_F(StreamedVideoSound, ATrackLongerThanTheRingIsHeardWholeAndItsChannelLetGo) {
    const fs::path assets = scratch / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "video");
    FixtureVideo clip;
    clip.fps = 2;
    clip.pictures.assign(14, Rgb{200, 100, 50});
    clip.soundMilliseconds = 7000;  // the ring holds a second
    writeFixtureVideo(assets / "video" / "clip.webm", clip);
    std::ofstream(assets / "scenes" / "putar.json") << R"({"objects": [
        {"name": "Layar", "position": [640, 360], "size": [640, 360], "textureView": true,
         "video": {"video": "video/clip.webm", "playOnCreate": true}}]})";
    const Samples track = sounding(soundOf(assets / "video" / "clip.webm", Audio::kRate));
    ASSERT_GT(track.size(), std::size_t{Audio::kRate} * 2 * 6);

    Options options;
    options.scene = "putar";
    options.sceneGiven = true;
    options.dataDir = (scratch / "data").string();
    {
        Player player(options, Player::Setup{assets, 0}, err);
        ASSERT_TRUE(player.open()) << err.str();
        player.frame(0);
        ASSERT_TRUE(player.audio().isOpen()) << err.str();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool wasPlaying = false, letGo = false;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            player.frame(kTicksPerSecond / 200);
            wasPlaying |= player.audio().soundingChannels() == 1;
            letGo = wasPlaying && player.audio().soundingChannels() == 0;
            if (letGo) break;
        }
        EXPECT_TRUE(wasPlaying) << err.str();
        EXPECT_TRUE(letGo) << "the channel is let go once the track has played";
    }
    const Samples heard = sounding(readSamples(written));
    ASSERT_EQ(heard.size(), track.size()) << "every sample, none missing and no gap";
    EXPECT_TRUE(heard == track) << "and exactly as the decoder made them";
}

}  // namespace
}  // namespace pelita::test
