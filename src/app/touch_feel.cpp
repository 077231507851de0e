#include "app/touch_feel.h"

#include <algorithm>

#include "platform/engine/access.h"

namespace pelita {

namespace {

bool draggable(const ObjectData& o) {
    return !o.events[static_cast<int>(EventKind::Drag)].empty() || !o.events[static_cast<int>(EventKind::Drop)].empty();
}
bool pressable(const ObjectData& o) { return o.button && o.button->interactable; }

}  // namespace

void TouchFeel::begin(const World& world) {
    now_ = world.now();
    std::set<Key> lifted, pressed;
    bool mouseDown = false;
    for (const Input::Touch& t : world.input().touches()) {
        mouseDown |= t.pointer == Input::kMouse;
        const ObjectData* o = t.pressed.alive() ? world.get(t.pressed.id()) : nullptr;
        if (!o) continue;
        // A piece rises as soon as the finger is on it, before it has moved far enough to drag.
        if (draggable(*o))
            lifted.insert(key(t.pressed.id()));
        else if (pressable(*o))
            pressed.insert(key(t.pressed.id()));
    }
    // Pieces just let go glide from where they were drawn under the finger.
    for (const Key k : lifted_) {
        if (lifted.count(k)) continue;
        if (const auto at = drawnAt_.find(k); at != drawnAt_.end()) glides_[k] = Glide{at->second, now_};
        drawnAt_.erase(k);
    }
    std::erase_if(glides_, [&](const auto& g) { return now_ - g.second.start >= kGlide; });
    lifted_ = std::move(lifted);
    pressed_ = std::move(pressed);

    hovered_ = 0;
    if (const auto mouse = world.input().mouse(); mouse && !mouseDown) {
        const SceneObject over = world.touchableAt(*mouse);
        if (const ObjectData* o = over.alive() ? world.get(over.id()) : nullptr; o && pressable(*o))
            hovered_ = key(over.id());
    }
}

Vec2 TouchFeel::place(ObjectId id, Vec2 at) {
    const Key k = key(id);
    if (lifted_.count(k)) {
        drawnAt_[k] = at;
        return at;
    }
    const auto g = glides_.find(k);
    if (g == glides_.end()) return at;
    const float t = static_cast<float>(now_ - g->second.start) / static_cast<float>(kGlide);
    if (t >= 1) {
        glides_.erase(g);
        return at;
    }
    // Fast at first and settling softly, like a thing that slides back on a table.
    const float u = 1 - (1 - t) * (1 - t) * (1 - t);
    const Vec2 from = g->second.from;
    return {from.x + (at.x - from.x) * u, from.y + (at.y - from.y) * u};
}

float TouchFeel::scale(ObjectId id) const {
    const Key k = key(id);
    if (lifted_.count(k)) return kLift;
    if (pressed_.count(k)) return kPress;
    if (hovered_ == k) return kHover;
    return 1;
}

ImageData TouchFeel::shadowOf(const ImageData& image) {
    ImageData shadow = image;
    shadow.color = {0.12f, 0.1f, 0.2f, kShadowAlpha};
    shadow.alpha = 1;
    shadow.fading = false;
    return shadow;
}

}  // namespace pelita
