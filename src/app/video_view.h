#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "app/draw_op.h"

#include "platform/engine/world.h"

namespace pelita {

/// Draws the picture of a video onto the object whose UiTextureView it plays into: one
/// streaming texture per view, uploaded again only when a new picture comes, fitted into the
/// view's box with the video's aspect kept. Its textures are its own, apart from the pictures'
/// and texts' cache, and belong to the same SDL_Renderer.
class VideoView {
public:
    explicit VideoView(SDL_Renderer* renderer) : sdl_(renderer) {}
    ~VideoView();
    VideoView(const VideoView&) = delete;
    VideoView& operator=(const VideoView&) = delete;

    /// The copy that shows what plays into `view`, if anything, in the box of `width` x `height`
    /// output pixels around `centre`, at `alpha`. The texture is brought up to date now; the copy
    /// is drawn with the rest of the frame, and differs from the last one when the picture does.
    std::optional<DrawOp> draw(const World& world, ObjectId view, Vec2 centre, float width, float height, float alpha);
    /// Frees the textures of the views that were not drawn since the last call.
    void endFrame();

    /// Textures held now, for tests.
    std::size_t textures() const { return slots_.size(); }

private:
    struct Slot {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        const void* source = nullptr;  // the picture last uploaded, and which of its video's it was
        std::int64_t index = -1;
        std::uint64_t serial = 0;  // of the last upload
        bool drawn = false;
    };
    Slot* slotFor(ObjectId view, int width, int height);

    SDL_Renderer* sdl_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Slot> slots_;
    // Counts every upload of every view, in a range of its own: a texture made where a freed
    // one stood (a video's or a cached picture's) never carries the serial of the one before.
    std::uint64_t uploads_ = std::uint64_t{1} << 63;
};

}  // namespace pelita
