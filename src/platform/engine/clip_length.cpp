// The length of a sound without decoding it: a sound player knows when its clip has ended, so
// a script can wait for quiet before it speaks, also in the headless runtime that has no mixer.

#include "platform/engine/clip_length.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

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
constexpr std::size_t kTail = 65536 + 512;

std::uint64_t little(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

const unsigned char* at(std::string_view bytes, std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

std::optional<std::uint32_t> sampleRate(std::string_view bytes) {
    if (bytes.size() < kPageHeader || bytes.substr(0, 4) != "OggS") return std::nullopt;
    const std::size_t packet = kPageHeader + *at(bytes, kSegmentsAt);
    if (packet + kRateInPacket + 4 > bytes.size()) return std::nullopt;
    const unsigned char* id = at(bytes, packet);
    if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return std::nullopt;
    const auto rate = static_cast<std::uint32_t>(little(id + kRateInPacket, 4));
    return rate > 0 ? std::optional(rate) : std::nullopt;
}

std::optional<std::uint64_t> lastGranule(std::string_view bytes) {
    const std::size_t from = bytes.size() > kTail ? bytes.size() - kTail : 0;
    for (std::size_t i = bytes.size(); i-- > from;) {
        if (i + kPageHeader > bytes.size() || bytes.compare(i, 4, "OggS") != 0) continue;
        return little(at(bytes, i + kGranuleAt), 8);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Ticks> oggVorbisLength(std::string_view bytes) {
    const auto rate = sampleRate(bytes);
    if (!rate) return std::nullopt;
    const auto samples = lastGranule(bytes);
    if (!samples) return std::nullopt;
    return static_cast<Ticks>(*samples * static_cast<std::uint64_t>(kTicksPerSecond) / *rate);
}

std::optional<Ticks> oggVorbisLength(const FileSource& files, const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<Ticks>> known;
    std::lock_guard lock(mutex);
    const auto [it, fresh] = known.try_emplace(files.openName(name));
    if (fresh) {
        std::string bytes, why;
        if (files.read(name, kMaxClipBytes, bytes, why)) it->second = oggVorbisLength(bytes);
    }
    return it->second;
}

}  // namespace pelita
