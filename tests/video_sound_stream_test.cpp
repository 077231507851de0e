// A video's sound on its way to the mixer: a ring of a second between the decoding worker
// and whoever plays it. What goes in comes out in order, decoding waits while the ring is full,
// the game's clock can take the part of the mixer, and where the sound breaks off is told
// only once the game has come that far.

#include "platform/video/sound_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace pelita::test {
namespace {

using video::SoundStream;

constexpr int kRate = 1000;  // a sample frame a millisecond keeps the figures readable
constexpr std::int64_t kRing = kRate * SoundStream::kAheadMicros / 1'000'000;

/// `frames` stereo frames counting up from `from`, the left sample the count and the right its
/// negative, so any frame out of place or any channel swapped shows.
std::vector<std::int16_t> ramp(std::int64_t from, std::int64_t frames) {
    std::vector<std::int16_t> samples;
    for (std::int64_t f = from; f < from + frames; ++f) {
        samples.push_back(static_cast<std::int16_t>(f % 30000));
        samples.push_back(static_cast<std::int16_t>(-(f % 30000)));
    }
    return samples;
}

std::vector<std::int16_t> take(SoundStream& stream, std::size_t frames) {
    std::vector<std::int16_t> out(frames * SoundStream::kChannels, 1);
    stream.read(out.data(), frames);
    return out;
}

template <typename Done>
bool within2s(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(SoundStream, GivesWhatWasAddedInOrderRoundTheRingAndSilenceAfter) {
    SoundStream stream(kRate);
    // Sizes taken from the ring's, so the second piece goes round its end.
    const std::int64_t first = kRing - 100, played = kRing - 300, second = kRing - 300;
    ASSERT_TRUE(stream.add(ramp(0, first).data(), static_cast<std::size_t>(first) * 2));
    EXPECT_EQ(take(stream, played), ramp(0, played));
    ASSERT_TRUE(stream.add(ramp(first, second).data(), static_cast<std::size_t>(second) * 2))
        << "room made by what was played";
    EXPECT_EQ(take(stream, first + second - played), ramp(played, first + second - played))
        << "across the end of the ring";
    stream.end();
    EXPECT_EQ(take(stream, 10), std::vector<std::int16_t>(20, 0)) << "silence past the end";
    EXPECT_TRUE(stream.drained());
    EXPECT_EQ(stream.decoded(), first + second);
}

TEST(SoundStream, SilenceFillsWhatIsNotDecodedYetAndTheRestComesNext) {
    SoundStream stream(kRate);
    ASSERT_TRUE(stream.add(ramp(0, 5).data(), 5 * 2));
    std::vector<std::int16_t> expected = ramp(0, 5);
    expected.resize(16, 0);
    EXPECT_EQ(take(stream, 8), expected);
    ASSERT_TRUE(stream.add(ramp(5, 3).data(), 3 * 2));
    EXPECT_EQ(take(stream, 3), ramp(5, 3));
    EXPECT_FALSE(stream.drained()) << "not over yet";
}

TEST(SoundStream, DecodingWaitsWhileTheRingIsFull) {
    SoundStream stream(kRate);
    std::atomic<bool> added{false};
    std::thread worker([&] {
        const std::vector<std::int16_t> samples = ramp(0, 10 * kRate);
        added = stream.add(samples.data(), samples.size());
        stream.end();
    });
    ASSERT_TRUE(within2s([&] { return stream.decoded() == kRing; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stream.decoded(), kRing) << "no further than the ring holds";
    EXPECT_EQ(take(stream, 1000), ramp(0, 1000));
    EXPECT_TRUE(within2s([&] { return stream.decoded() == kRing + 1000; }));
    stream.close();
    worker.join();
    EXPECT_FALSE(added) << "closing releases a worker that waits";
}

TEST(SoundStream, TheGameClockPlaysItWhenNoMixerDoes) {
    SoundStream stream(kRate);
    std::thread worker([&] {
        for (std::int64_t f = 0; f < 20 * kRate; f += 100)
            if (!stream.add(ramp(f, 100).data(), 100 * 2)) return;
        stream.end();
    });
    stream.followClock(2'500'000);
    EXPECT_GE(stream.decoded(), 2500) << "waits for decoding to reach the time";
    // A jump further than the ring holds: what comes before the time is taken as it comes.
    stream.followClock(12'000'000);
    EXPECT_GE(stream.decoded(), 12'000);
    EXPECT_LE(stream.decoded(), 12'000 + kRing);
    stream.listen();
    stream.followClock(19'000'000);
    EXPECT_LE(stream.decoded(), 12'000 + kRing) << "a mixer plays it now: the clock takes nothing";
    ASSERT_TRUE(within2s([&] { return stream.decoded() >= 12'003; }));
    EXPECT_EQ(take(stream, 3), ramp(12'000, 3)) << "the mixer goes on from the clock's time";
    stream.close();
    worker.join();
}

TEST(SoundStream, ABreakIsToldOnceTheGameHasComeThatFar) {
    SoundStream stream(kRate);
    constexpr std::int64_t kBreak = kRing * 3 / 4;  // sample frames before it, in milliseconds too
    ASSERT_TRUE(stream.add(ramp(0, kBreak).data(), kBreak * 2));
    stream.fail("video 'x.webm': broke");
    EXPECT_EQ(stream.brokenBy(kBreak * 1000 - 1000), std::nullopt);
    const auto broken = stream.brokenBy(kBreak * 1000);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->first, "video 'x.webm': broke");
    EXPECT_EQ(broken->second, kBreak * 1000);
    EXPECT_TRUE(stream.hasSound());
    EXPECT_FALSE(stream.drained()) << "what came before the break still plays";
    EXPECT_EQ(take(stream, kBreak), ramp(0, kBreak));
    EXPECT_TRUE(stream.drained());
}

TEST(SoundStream, AStreamThatEndsWithNothingHasNoSound) {
    SoundStream stream(kRate);
    EXPECT_TRUE(stream.hasSound()) << "not known before it ends";
    stream.end();
    EXPECT_FALSE(stream.hasSound());
    EXPECT_TRUE(stream.drained());
}

}  // namespace
}  // namespace pelita::test
