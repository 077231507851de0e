// What the player's mixer writes, read back from SDL's disk audio driver: the click of a button
// that changes the scene is heard to its end, and a video's sound goes out sample for sample.
//
// The mixer's device is held locked while the game does its part, so nothing is mixed until
// the scene has changed: the test does not depend on how fast the audio thread runs.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/player.h"
#include "sdl_fixture.h"
#include "support.h"
#include "video_fixture.h"

namespace pelita::test {
namespace {

namespace fs = std::filesystem;

using Samples = std::vector<std::int16_t>;

Samples readSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Samples out(bytes.size() / sizeof(std::int16_t));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(std::int16_t));
    return out;
}

/// The part of `s` from its first sample that is not silent to its last one.
Samples sounding(const Samples& s) {
    const auto loud = [](std::int16_t v) { return v != 0; };
    const auto from = std::find_if(s.begin(), s.end(), loud);
    if (from == s.end()) return {};
    const auto to = std::find_if(s.rbegin(), s.rend(), loud).base();
    return Samples(from, to);
}

/// The player on SDL's dummy video driver and its disk audio driver, writing to a file.
class DiskAudioTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    void TearDown() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    Options options(const std::string& scene) const {
        Options o;
        o.scene = scene;
        o.sceneGiven = true;
        o.dataDir = (scratch / "data").string();
        return o;
    }
    /// The mixer's device, once the player has opened it.
    static SDL_AudioDeviceID mixerDevice() {
        for (SDL_AudioDeviceID id = 1; id < 32; ++id)
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
        return 0;
    }
    /// Lets the audio thread write until the file holds `bytes` more than it did, or 10 s pass.
    void writeOn(std::uintmax_t bytes) const {
        std::error_code ec;
        const std::uintmax_t start = fs::file_size(written, ec);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fs::file_size(written, ec) < start + bytes && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    ScratchFolder scratch;
    fs::path written = scratch / "mixed.raw";
    std::ostringstream err;
};

TEST_F(DiskAudioTest, TheClickOfAButtonThatChangesTheSceneIsHeardToItsEnd) {
    // Two scenes of their own: a button with its click that leads to an empty scene.
    const fs::path assets = scratch / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "sounds");
    fs::copy_file(assetsDir() / "sounds" / "click.ogg", assets / "sounds" / "click.ogg");
    std::ofstream(assets / "scenes" / "tombol.json") << R"({"objects": [
        {"name": "Tombol", "position": [640, 360], "size": [300, 200], "image": {"color": "#88cc88"}, "button": true,
         "scripts": [{"script": "cliksound", "fields": {"sound": "sounds/click.ogg"}}],
         "events": {"click": {"call": "Tombol:cliksound.changemenuscene", "arg": "kosong"}}}]})";
    std::ofstream(assets / "scenes" / "kosong.json") << R"({"objects": [{"name": "Kosong"}]})";

    Samples click;
    {
        Player player(options("tombol"), Player::Setup{assets, 0}, err);
        ASSERT_TRUE(player.open()) << err.str();
        player.frame(0);
        ASSERT_TRUE(player.audio().isOpen()) << err.str();
        const SDL_AudioDeviceID device = mixerDevice();
        ASSERT_NE(device, 0u);
        // What the click sounds like on this mixer, whole.
        Mix_Chunk* chunk = Mix_LoadWAV((assets / "sounds" / "click.ogg").string().c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* first = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        click = sounding(Samples(first, first + chunk->alen / sizeof(std::int16_t)));
        Mix_FreeChunk(chunk);
        ASSERT_GT(click.size(), 1000u);

        SDL_LockAudioDevice(device);
        const CanvasFit fit = CanvasFit::of(1280, 720);
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 3;
            e.tfinger.fingerId = 7;
            e.tfinger.x = fit.toOutput({640, 360}).x / 1280;
            e.tfinger.y = fit.toOutput({640, 360}).y / 720;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        for (SDL_Event e; SDL_PollEvent(&e);) player.handle(e);
        player.frame(kTicksPerSecond / 60);  // the click: its sound and the request for the scene
        player.frame(kTicksPerSecond / 60);  // the new scene
        ASSERT_EQ(player.world().sceneName(), "kosong");
        SDL_UnlockAudioDevice(device);
        writeOn(click.size() * sizeof(std::int16_t) + 64 * 1024);
    }
    const Samples heard = sounding(readSamples(written));
    ASSERT_EQ(heard.size(), click.size()) << "the click is heard to its end, not cut by the scene change";
    EXPECT_TRUE(heard == click) << "and exactly as it is";
}

TEST_F(DiskAudioTest, AVideosSoundGoesOutThroughTheMixerSampleForSample) {
    const fs::path assets = scratch / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "video");
    FixtureVideo clip;
    clip.pictures.assign(5, Rgb{200, 100, 50});
    clip.soundMilliseconds = 500;
    writeFixtureVideo(assets / "video" / "clip.webm", clip);
    std::ofstream(assets / "scenes" / "putar.json") << R"({"objects": [
        {"name": "Layar", "position": [640, 360], "size": [640, 360], "textureView": true,
         "video": {"video": "video/clip.webm", "playOnCreate": true}}]})";

    Samples track;
    {
        Player player(options("putar"), Player::Setup{assets, 0}, err);
        ASSERT_TRUE(player.open()) << err.str();
        player.frame(0);
        ASSERT_TRUE(player.audio().isOpen()) << err.str();
        const SDL_AudioDeviceID device = mixerDevice();
        ASSERT_NE(device, 0u);
        SDL_LockAudioDevice(device);
        const SceneObject layar = player.world().find("Layar");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!layar.video().isPlaying() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            player.frame(kTicksPerSecond / 60);
        }
        ASSERT_TRUE(layar.video().isPlaying()) << err.str();
        EXPECT_EQ(dataOf(layar).video->decoder->sound().rate(), Audio::kRate);
        // The whole track as the clip's decoder streams it, from a decoder of its own.
        track = sounding(soundOf(assets / "video" / "clip.webm", Audio::kRate));
        ASSERT_GT(track.size(), 10000u);
        EXPECT_EQ(player.audio().soundingChannels(), 1);
        SDL_UnlockAudioDevice(device);
        writeOn(track.size() * sizeof(std::int16_t) + 64 * 1024);
    }
    const Samples heard = sounding(readSamples(written));
    ASSERT_EQ(heard.size(), track.size());
    EXPECT_TRUE(heard == track);
}

}  // namespace
}  // namespace pelita::test
