/*
 * Shares decoders with players by reference count: a count of one means only the shelf holds the
 * video, so it can be taken or dropped.
 */
#include "platform/engine/video_shelf.h"

#include <algorithm>

#include "platform/video/video_decoder.h"

namespace pelita {

namespace {
// The shelf's own reference is the only one left.
bool unclaimed(const VideoShelf::Decoder& d) { return d.use_count() == 1; }
}  // namespace

void VideoShelf::add(const std::filesystem::path& file, Decoder decoder) {
    entries_.emplace_back(file, std::move(decoder));
}

VideoShelf::Decoder VideoShelf::take(const std::filesystem::path& file) {
    // Bound by reference, since a copy would raise the count. The entry stays listed, but the
    // returned pointer claims it.
    for (auto& [path, decoder] : entries_)
        if (path == file && unclaimed(decoder) && decoder->state() != video::VideoState::Failed) return decoder;
    return nullptr;
}

void VideoShelf::remove(const Decoder& decoder) {
    std::erase_if(entries_, [&](const auto& e) { return e.second == decoder; });
}

void VideoShelf::dropUnclaimed() {
    std::erase_if(entries_, [](const auto& e) { return unclaimed(e.second); });
}

}  // namespace pelita
