#pragma once

#include <SDL.h>

#include <vector>

#include "app/texture_cache.h"
#include "app/touch_feel.h"
#include "app/turn_hint.h"
#include "platform/engine/world.h"

namespace pelita {

/// Where the logical 1280x720 canvas lies in an output of some pixel size: scaled as large as
/// fits and centred. The same sum maps window points for input and renderer pixels for
/// drawing, so a touch lands where the tile is drawn on any screen.
struct CanvasFit {
    static constexpr float kWidth = 1280, kHeight = 720;
    float scale = 1;
    float offsetX = 0, offsetY = 0;
    int width = 1280, height = 720;

    static CanvasFit of(int width, int height);
    Vec2 toLogical(float x, float y) const { return {(x - offsetX) / scale, (y - offsetY) / scale}; }
    Vec2 toOutput(Vec2 logical) const { return {logical.x * scale + offsetX, logical.y * scale + offsetY}; }
};

/// An animation state's values at one moment: alpha, offset from the rest position, scale.
struct AnimationPose {
    float alpha = 1, x = 0, y = 0, scale = 1;
};
/// The pose of the current state at game time `now`: keyframes interpolated linearly over
/// seconds since the state began, held at the ends, wrapped when the state loops.
AnimationPose samplePose(const AnimationData& animation, Ticks now);
/// One property: `fallback` with no keyframes, else the linear interpolation at `t`.
float sampleKeyframes(const std::vector<Keyframe>& keys, double t, float fallback);

/// Draws a World with an SDL_Renderer: the backdrop to the output's edges (cover-scaled and
/// cropped), then every object active in the hierarchy in drawing order, each centred on its
/// position. The same code draws the window and the headless screenshots.
class Renderer {
public:
    Renderer(SDL_Renderer* renderer, TextureCache& cache) : sdl_(renderer), cache_(cache) {}

    /// Draws the whole frame into the renderer's output (does not present).
    void draw(const World& world);

    /// The canvas placement used by the last `draw`.
    const CanvasFit& fit() const { return fit_; }
    /// True while the drawing moves by itself (a piece gliding back): keep drawing.
    bool animating() const { return feel_.animating(); }

private:
    struct Frame {
        float k = 1;           // scale from an object's logical place to where it is drawn
        float tx = 0, ty = 0;  // ... plus this offset
        float alpha = 1;       // animation alpha, passed on to children
        float px = 0, py = 0;  // world position (logical) of the object
        bool active = true;
        bool lifted = false;  // held by a finger, or a child of what is: drawn last
    };

    void drawBackdrop(const PictureInfo* backdrop);
    void drawImage(const ImageData& im, SDL_FRect box, float animScale, float alpha);
    void drawText(const ObjectData& o, const TextData& t, float cx, float cy, float k, float alpha);
    void drawParticles(const ParticleData& p, Ticks now, float cx, float cy, float k, float alpha);

    SDL_Renderer* sdl_;
    TextureCache& cache_;
    CanvasFit fit_;
    std::vector<Frame> stack_;
    TouchFeel feel_;
};

/// Draws `world` with the software renderer into a new RGBA picture of `width` x `height` and
/// writes it as PNG. Needs no display. Returns an empty string or what went wrong.
std::string saveScreenshot(const World& world, const std::filesystem::path& assets, int width, int height,
                           const std::string& file, Log& log);

}  // namespace pelita
