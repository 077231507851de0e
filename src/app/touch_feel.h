#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>

#include "platform/engine/world.h"

namespace pelita {

/// How a touch looks, on top of what the World says and without changing it: a piece a finger
/// drags is lifted (a little larger, with a shadow, drawn over the rest of the board); a piece
/// let go glides from where it was drawn to where the World put it (at once, in the trace) in
/// a fifth of a second; a held button looks pressed and a button under the mouse looks raised.
///
/// The renderer asks it about each object as it draws; `begin` reads the World's pointers once
/// a frame. The glide follows game time, so a screenshot of a frame is the same every time.
class TouchFeel {
public:
    static constexpr float kLift = 1.08f;   // scale of a dragged piece
    static constexpr float kPress = 0.93f;  // scale of a held button
    static constexpr float kHover = 1.05f;  // scale of a button under the mouse
    static constexpr Ticks kGlide = kTicksPerSecond / 5;
    /// Where the shadow of a lifted piece falls, in logical pixels, and how dark it is.
    static constexpr float kShadowX = 7, kShadowY = 12, kShadowAlpha = 0.28f;

    /// Reads what the pointers hold now and starts the glides of pieces just let go.
    void begin(const World& world);

    /// True while a finger drags the object (it and its children are drawn last, lifted).
    bool lifted(ObjectId id) const { return lifted_.count(key(id)) != 0; }
    /// True while the object is held or glides back from where a finger let it go: either way
    /// it is drawn over the rest of the board, labels included, until it has come to rest.
    bool onTop(ObjectId id) const { return lifted(id) || glides_.count(key(id)) != 0; }
    bool anyOnTop() const { return !lifted_.empty() || !glides_.empty(); }
    /// The object's logical position as drawn, given where the World has it: a gliding piece
    /// is drawn on its way there. Remembers where held pieces are drawn.
    Vec2 place(ObjectId id, Vec2 at);
    /// The extra scale of the object about its centre: lifted, pressed, hovered or 1.
    float scale(ObjectId id) const;
    /// The picture of an object's shadow: the same picture, dark and faint.
    static ImageData shadowOf(const ImageData& image);
    /// The shadow's box for an object drawn in `box`, at `k` output pixels a logical pixel.
    static SDL_FRect shadowBox(SDL_FRect box, float k) {
        return {box.x + kShadowX * k, box.y + kShadowY * k, box.w, box.h};
    }

    /// True while a glide runs: the front end keeps drawing until it ends.
    bool animating() const { return !glides_.empty(); }

private:
    using Key = std::uint64_t;
    static Key key(ObjectId id) { return static_cast<Key>(id.slot) << 32 | id.gen; }
    struct Glide {
        Vec2 from;
        Ticks start = 0;
    };

    Ticks now_ = 0;
    std::set<Key> lifted_, pressed_;
    Key hovered_ = 0;
    std::map<Key, Vec2> drawnAt_;  // where each lifted piece was last drawn
    std::map<Key, Glide> glides_;
};

}  // namespace pelita
