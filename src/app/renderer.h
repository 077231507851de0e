#pragma once

#include <SDL.h>

#include <vector>

#include "app/canvas_fit.h"
#include "app/draw_op.h"
#include "app/particle_motion.h"
#include "app/texture_cache.h"
#include "app/touch_feel.h"
#include "app/turn_hint.h"
#include "app/video_view.h"
#include "platform/engine/world.h"

namespace pelita {

/// Draws a World with an SDL_Renderer: the backdrop to the output's edges (cover-scaled and
/// cropped), then every object active in the hierarchy in drawing order, each centred on its
/// position. The same code draws the window and the headless screenshots.
///
/// A frame is written down as a list of drawing calls first. A picture drawn at its resting
/// size lands on whole pixels at the size of its raster, so it is copied, not scaled. When the
/// World shows another scene (or is another World), the new scene's first frame is walked once
/// before it is written down, so that the texture cache frees what that frame does not draw
/// before it makes the new scene's pictures.
class Renderer {
public:
    Renderer(SDL_Renderer* renderer, TextureCache& cache) : sdl_(renderer), cache_(cache) {}

    /// Draws the frame into the renderer's output (does not present) and returns true. Without
    /// `onlyIfChanged` the whole frame is drawn. With it, a frame that would look exactly like
    /// the last one drawn is not drawn, and the answer is false; and where the output keeps its
    /// pixels from one frame to the next (the software renderer's), only the parts of the
    /// output that differ from the last frame are drawn again.
    bool draw(const World& world, bool onlyIfChanged = false);
    /// The output lost its picture (shown again, resized, device reset): the next frame is drawn.
    void invalidate() { last_.clear(); }

    /// The rectangles of output pixels the last `draw` drew: the whole output, or the parts
    /// that changed. What a window needs to show again.
    const std::vector<SDL_Rect>& drawnRegions() const { return regions_; }
    /// True when the last `draw` drew only parts of the output.
    bool drewPart() const { return part_; }

    /// The canvas placement used by the last `draw`.
    const CanvasFit& fit() const { return fit_; }
    /// The drawing calls of the last frame, for tests and benchmarks.
    const std::vector<DrawOp>& lastFrame() const { return last_; }
    /// True while the drawing moves by itself (a piece gliding back): keep drawing.
    bool animating() const { return feel_.animating(); }

    /// The texture an object's text is drawn from when the canvas is drawn at `outputScale`
    /// output pixels to the logical pixel (1: the canvas's own size): sized and wrapped as
    /// the object asks, resting (an animation scales it after). None for an empty text.
    static Texture textTexture(TextureCache& cache, const ObjectData& o, const TextData& t, float outputScale);

private:
    struct Frame {
        float k = 1;           // scale from an object's logical place to where it is drawn
        float tx = 0, ty = 0;  // ... plus this offset
        float alpha = 1;       // animation alpha, passed on to children
        float px = 0, py = 0;  // world position (logical) of the object
        bool active = true;
        bool lifted = false;  // held by a finger, or a child of what is: drawn last
    };

    /// An object at its place in this frame, as each drawn kind is given it.
    struct Placed {
        const World& world;
        ObjectId id;
        const ObjectData& o;
        Vec2 centre;      // in output pixels
        float k;          // logical px to output px for this object
        float animScale;  // its own and its parents' animation scale
        float alpha;      // its animation alpha with its parents'
        Ticks now;
    };
    /// A kind of component the renderer draws: whether an object has it, and how it is drawn.
    /// The list (renderer.cpp) is the order an object's kinds are stacked in, later on top; a
    /// new drawn kind is a row there and its draw member.
    struct DrawnKind {
        bool (*present)(const ObjectData&);
        void (Renderer::*draw)(const Placed&);
    };
    static const DrawnKind kDrawnKinds[];

    void record(const World& world);
    void drawBackdrop(const PictureInfo* backdrop);
    void drawPicture(const Placed& at);
    void drawVideo(const Placed& at);
    void drawImage(const ImageData& im, SDL_FRect box, float animScale, float alpha);
    void drawText(const Placed& at);
    void drawParticles(const Placed& at);
    void copy(const Texture& t, SDL_FRect dst, std::array<std::uint8_t, 4> colour,
              SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void fill(DrawOp::Kind kind, SDL_FRect rect, std::array<std::uint8_t, 4> colour);
    void play(const std::vector<DrawOp>& ops);
    void playWithin(const std::vector<DrawOp>& ops, const SDL_Rect& clip);
    /// The parts of the output where `now` would leave other pixels than `before` did.
    std::vector<SDL_Rect> changes(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now) const;

    SDL_Renderer* sdl_;
    TextureCache& cache_;
    CanvasFit fit_;
    std::vector<Frame> stack_;
    std::vector<DrawOp> ops_, last_;
    std::vector<Sparkle> sparkles_;
    std::vector<SDL_Rect> regions_;
    bool part_ = false;
    bool keepsPixels_ = rendererKeepsPixels(sdl_);
    static bool rendererKeepsPixels(SDL_Renderer* renderer);
    std::uint64_t worldInstance_ = 0;
    std::string scene_;
    VideoView video_{sdl_};
    TouchFeel feel_;
};

}  // namespace pelita
