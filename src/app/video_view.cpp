/*
 * Turns the video picture that plays into a view into a draw operation backed by a texture held
 * for that view. `draw` finds or makes the view's slot, uploads the pixels if they changed and
 * marks the slot as drawn; `endFrame` frees the slots left unmarked and clears the mark on the
 * others. Call `endFrame` after the frame's last `draw`, or views still to come lose their
 * textures and must upload again. The renderer has to outlive this object, since the destructor
 * destroys textures made from it.
 */
#include "app/video_view.h"

#include <algorithm>
#include <cmath>

#include "platform/video/picture.h"

namespace pelita {

VideoView::~VideoView() {
    for (auto& [view, slot] : slots_) SDL_DestroyTexture(slot.texture);
}

VideoView::Slot* VideoView::slotFor(ObjectId view, int width, int height) {
    Slot& slot = slots_[{view.slot, view.gen}];
    if (slot.texture && slot.width == width && slot.height == height) return &slot;
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    // Clearing the whole slot also forgets the last source, so the new texture gets its first
    // upload even when the picture is unchanged.
    slot = Slot{};
    slot.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!slot.texture) {
        // The lookup above has already inserted an empty entry; without this it would count as a
        // held texture.
        slots_.erase({view.slot, view.gen});
        return nullptr;
    }
    slot.width = width;
    slot.height = height;
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    return &slot;
}

std::optional<DrawOp> VideoView::draw(const World& world, ObjectId view, Vec2 centre, float width, float height,
                                      float alpha) {
    const video::Picture* picture = videoPictureOn(world, view);
    if (!picture || picture->width <= 0 || picture->height <= 0 || width < 0.5f || height < 0.5f || alpha <= 0)
        return std::nullopt;
    Slot* slot = slotFor(view, picture->width, picture->height);
    if (!slot) return std::nullopt;
    slot->drawn = true;
    if (slot->source != picture || slot->index != picture->index) {
        SDL_UpdateTexture(slot->texture, nullptr, picture->rgba.data(), picture->width * 4);
        slot->source = picture;
        slot->index = picture->index;
        slot->serial = ++uploads_;
    }
    const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    // A 1920 x 1080 picture in a 400 x 400 box gives w = min(400, 711) = 400 and h = 225.
    const float w = std::min(width, height * aspect), h = w / aspect;
    DrawOp op;
    op.texture = slot->texture;
    op.serial = slot->serial;
    op.colour[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    op.x = centre.x - w / 2;
    op.y = centre.y - h / 2;
    op.w = w;
    op.h = h;
    return op;
}

void VideoView::endFrame() {
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.drawn) {
            it->second.drawn = false;
            ++it;
        } else {
            SDL_DestroyTexture(it->second.texture);
            it = slots_.erase(it);
        }
    }
}

}  // namespace pelita
