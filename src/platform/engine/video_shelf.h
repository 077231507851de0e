#pragma once

#include "platform/engine/internal.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace pelita {

namespace video {
class VideoDecoder;
}

/// Videos made ready and not played yet, so that one prepared in a scene (the splash gets
/// the intro ready) is taken over by a player of the next scene that asks for the same file,
/// instead of being opened again. Each entry is shared with the player that prepared it; once
/// no player holds it at the end of a frame, it is dropped.
class VideoShelf {
public:
    using Decoder = std::shared_ptr<video::VideoDecoder>;

    /// Puts a freshly prepared video on the shelf.
    void add(const std::filesystem::path& file, Decoder decoder);
    /// A video of `file` that no player holds any more (its object ended), or none.
    Decoder take(const std::filesystem::path& file);
    /// Takes a video off the shelf for good: it plays, and a video that has played is no
    /// one else's to start.
    void remove(const Decoder& decoder);
    /// Drops every video no player holds: what the frame did not take over is not kept.
    void dropUnclaimed();

    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::filesystem::path, Decoder>> entries_;
};

}  // namespace pelita
