// The length of a sound without decoding it: a sound player knows when its clip has ended, so
// a script can wait for quiet before it speaks, also in the headless runtime that has no mixer.

#include "platform/engine/clip_length.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pelita {

namespace {

// An Ogg page starts with "OggS", a version, a header type and the 64-bit granule position
// (for Vorbis: samples decoded up to the end of the page), then the serial, sequence number,
// checksum and the segment table.
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSegmentsAt = 26;
constexpr std::size_t kPageHeader = 27;
// The Vorbis identification packet: type 1, "vorbis", version (4 bytes), channels (1 byte),
// sample rate (4 bytes, little-endian).
constexpr std::size_t kRateInPacket = 12;
// The last page of a file is at most 64 KiB long plus its header.
constexpr std::streamoff kTail = 65536 + 512;

std::uint64_t little(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

std::optional<std::uint32_t> sampleRate(std::ifstream& in) {
    std::array<unsigned char, kPageHeader + 255 + 30> head{};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (in.gcount() < static_cast<std::streamsize>(kPageHeader) || std::memcmp(head.data(), "OggS", 4) != 0)
        return std::nullopt;
    const std::size_t packet = kPageHeader + head[kSegmentsAt];
    if (static_cast<std::streamsize>(packet + kRateInPacket + 4) > in.gcount()) return std::nullopt;
    const unsigned char* id = head.data() + packet;
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return std::nullopt;
    const auto rate = static_cast<std::uint32_t>(little(id + kRateInPacket, 4));
    return rate > 0 ? std::optional(rate) : std::nullopt;
}

std::optional<std::uint64_t> lastGranule(std::ifstream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from = size > kTail ? size - kTail : 0;
    std::vector<unsigned char> tail(static_cast<std::size_t>(size - from));
    in.seekg(from);
    in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    if (in.gcount() != static_cast<std::streamsize>(tail.size())) return std::nullopt;
    for (std::size_t i = tail.size(); i-- > 0;) {
        if (i + kPageHeader > tail.size() || std::memcmp(&tail[i], "OggS", 4) != 0) continue;
        return little(&tail[i + kGranuleAt], 8);
    }
    return std::nullopt;
}

std::optional<Ticks> readLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const auto rate = sampleRate(in);
    if (!rate) return std::nullopt;
    const auto samples = lastGranule(in);
    if (!samples) return std::nullopt;
    return static_cast<Ticks>(*samples * static_cast<std::uint64_t>(kTicksPerSecond) / *rate);
}

}  // namespace

std::optional<Ticks> oggVorbisLength(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<Ticks>> known;
    std::lock_guard lock(mutex);
    const auto [it, fresh] = known.try_emplace(file.string());
    if (fresh) it->second = readLength(file);
    return it->second;
}

}  // namespace pelita
