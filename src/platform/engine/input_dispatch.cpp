// Input between frames: presses, drags, drops, clicks, hovers and keys, dispatched in the
// order they came to the objects under the pointers.

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/engine/access.h"
#include "platform/engine/world.h"
#include "platform/registry.h"

namespace pelita {

namespace {

bool hittable(const ObjectData& o) {
    return o.size.x > 0 && o.size.y > 0 && (o.hasEvents() || o.button || o.collider || o.blocksInput);
}
bool hoverable(const ObjectData& o) { return hittable(o) && !o.events[static_cast<int>(EventKind::Hover)].empty(); }
bool draggable(const ObjectData& o) {
    return !o.events[static_cast<int>(EventKind::Drag)].empty() || !o.events[static_cast<int>(EventKind::Drop)].empty();
}

using Box = World::TouchArea;

// The logical board that every scene is laid out on; the front end fits it into the screen and
// covers the margins beside or above it with the backdrop.
constexpr float kBoardWidth = 1280, kBoardHeight = 720;
// A button this close to two edges of the board sits in its corner.
constexpr float kCornerReach = 40;
constexpr float kFar = std::numeric_limits<float>::infinity();

/// A button in a corner takes touches out to the screen's edge: small fingers aim at the
/// corner of the screen, and on a screen of another shape the board's corner lies inward, with
/// backdrop beyond it. Its area then reaches on past the board's two edges that meet there;
/// none for a button elsewhere.
std::optional<Box> cornerReach(const Box& b) {
    const bool left = b.left <= kCornerReach, right = b.right >= kBoardWidth - kCornerReach;
    const bool top = b.top <= kCornerReach, bottom = b.bottom >= kBoardHeight - kCornerReach;
    if (!((left || right) && (top || bottom))) return std::nullopt;
    return Box{left ? -kFar : b.left, top ? -kFar : b.top, right ? kFar : b.right, bottom ? kFar : b.bottom};
}

}  // namespace

Input::Pointer* Input::find(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

std::vector<Input::Touch> Input::touches() const {
    std::vector<Touch> out;
    for (const Pointer& p : pointers_) out.push_back({p.id, p.pressed, p.dragging});
    return out;
}

bool Input::keyDown(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

SceneObject World::touchableAt(Vec2 point) const { return hitTest(point, hittable); }

World::TouchArea World::touchAreaOf(ObjectId id, const ObjectData& o) const {
    const Vec3 c = worldPosition(id);
    const float hw = o.size.x * o.scale / 2, hh = o.size.y * o.scale / 2;
    return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

World::TouchArea World::touchArea(ObjectId id) const {
    const ObjectData* o = get(id);
    return o ? touchAreaOf(id, *o) : TouchArea{};
}

bool World::dragged(ObjectId id) const {
    return std::any_of(input_.pointers_.begin(), input_.pointers_.end(),
                       [&](const Input::Pointer& p) { return p.dragging && p.pressed.id() == id; });
}

SceneObject World::hitTest(Vec2 point, bool (*want)(const ObjectData&)) const {
    const auto inBox = [](Vec2 p, const Box& b) {
        return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
    };
    // The topmost object wins: the last one drawn under the point.
    const auto topmostAt = [&](Vec2 p) {
        ObjectId top{};
        bool any = false;
        table_.visit([&](ObjectId id, int) {
            const ObjectData& o = *get(id);
            if (!hittable(o) || !activeInHierarchy(id)) return;
            if (inBox(p, touchAreaOf(id, o))) {
                top = id;
                any = true;
            }
        });
        return any ? std::optional<ObjectId>(top) : std::nullopt;
    };
    if (const auto top = topmostAt(point)) return want(*get(*top)) ? handle(*top) : SceneObject{};
    // Nothing there: a button in a corner of the board takes the touch, out to the screen's
    // edge, when the point lies beside it or beyond it towards that corner (see cornerReach).
    SceneObject hit;
    table_.visit([&](ObjectId id, int) {
        const ObjectData& o = *get(id);
        if (!o.button || !hittable(o) || !want(o) || !activeInHierarchy(id)) return;
        const Box b = touchAreaOf(id, o);
        const std::optional<Box> reach = cornerReach(b);
        if (!reach || !inBox(point, *reach)) return;
        // Only where the button itself is not covered: the point nearest on the button must
        // find the button on top, so a panel laid over the board shuts its corners too.
        const Vec2 nearest{std::clamp(point.x, b.left, b.right), std::clamp(point.y, b.top, b.bottom)};
        if (topmostAt(nearest) == id) hit = handle(id);
    });
    return hit;
}

void World::dispatchInput() {
    auto queue = std::move(input_.queue_);
    input_.queue_.clear();
    if (!queue.empty()) lastInputAt_ = now_;
    for (const Input::Queued& e : queue) {
        input_.pointer_ = e.pos;
        if (e.type != Input::Type::KeyDown && e.id == Input::kMouse) input_.mouse_ = e.pos;
        switch (e.type) {
            case Input::Type::KeyDown:
                input_.keysThisFrame_.push_back(e.key);
                break;
            case Input::Type::Down:
                pointerDown(e);
                break;
            case Input::Type::Move:
                pointerMove(e);
                break;
            case Input::Type::Up:
                pointerUp(e);
                break;
        }
    }
}

bool World::heldByAnother(const SceneObject& object, int pointer) const {
    return std::any_of(input_.pointers_.begin(), input_.pointers_.end(),
                       [&](const Input::Pointer& p) { return p.id != pointer && p.pressed == object; });
}

void World::pointerDown(const Input::Queued& e) {
    if (input_.find(e.id)) return;  // a second down without an up: keep the first
    Input::Pointer p;
    p.id = e.id;
    p.downAt = e.pos;
    p.pressed = hitTest(e.pos, hittable);
    // A piece held by one finger is that finger's: a second finger on it takes nothing.
    if (p.pressed.alive() && draggable(*get(p.pressed.id())) && heldByAnother(p.pressed, e.id)) p.pressed = {};
    if (p.pressed.alive() && get(p.pressed.id())->collider) p.collider = p.pressed;
    input_.pointers_.push_back(p);
    if (p.collider.alive()) runColliderHook(p.collider, true);
}

void World::pointerMove(const Input::Queued& e) {
    Input::Pointer* p = input_.find(e.id);
    if (!p) {
        if (e.id != Input::kMouse) return;
        const SceneObject over = hitTest(e.pos, hoverable);
        if (!(over == input_.hovered_)) {
            input_.hovered_ = over;
            if (over.alive()) fireEvent(over, EventKind::Hover);
        }
        return;
    }
    const SceneObject pressed = p->pressed;
    if (!pressed.alive() || !draggable(*get(pressed.id()))) return;
    if (!p->dragging && distance(e.pos, p->downAt) > input_.dragThreshold) p->dragging = true;
    if (p->dragging) fireEvent(pressed, EventKind::Drag);
}

void World::pointerUp(const Input::Queued& e) {
    Input::Pointer* found = input_.find(e.id);
    if (!found) return;
    const Input::Pointer p = *found;
    std::erase_if(input_.pointers_, [&](const Input::Pointer& q) { return q.id == e.id; });
    if (p.dragging && p.pressed.alive()) {
        fireEvent(p.pressed, EventKind::Drop);
    } else if (p.pressed.alive() && dataOf(p.pressed).button && dataOf(p.pressed).button->interactable &&
               hitTest(e.pos, hittable) == p.pressed) {
        click(p.pressed);
    }
    if (p.collider.alive()) runColliderHook(p.collider, false);
}

void World::runColliderHook(const SceneObject& collider, bool down) {
    const auto scripts = dataOf(collider).scripts;
    for (Script* s : scripts) {
        if (!runnable(*s)) continue;
        if (down)
            guarded(*s, "pointerDown", [&] { s->pointerDown(); });
        else
            guarded(*s, "pointerUp", [&] { s->pointerUp(); });
    }
}

void World::fireEvent(const SceneObject& object, EventKind kind) {
    // Copied before any runs: a handler may end the object and its bindings with it. Nearly
    // every event has one binding, copied on its own (a drag fires one each frame).
    const ObjectData& record = require(object.id(), nullptr);
    const EventTable::List& list = record.events[static_cast<int>(kind)];
    if (list.size() == 1) {
        const Binding only = list.front();
        callHandler(only);
        return;
    }
    const auto bindings = list;
    for (const Binding& b : bindings) callHandler(b);
}

void World::callHandler(const Binding& b) {
    Script* s = script(b.target, b.script);
    if (!s || !b.info) {
        log_.error("binding " + b.script + "." + b.handler + ": its object or script no longer exists");
        return;
    }
    // Handlers of inactive scripts do not run, as with any UI event.
    if (!runnable(*s)) {
        log_.debug("binding " + b.script + "." + b.handler + " not run: '" + pathOf(b.target.id()) + "' is inactive");
        return;
    }
    guarded(*s, b.handler, [&] { b.info->call(*s, b.boolArg, b.stringArg); });
}

void World::click(const SceneObject& button) {
    selected_ = button;
    fireEvent(button, EventKind::Click);
    if (!button.alive() || !dataOf(button).button) return;
    const auto listeners = dataOf(button).button->listeners;
    for (const ClickListener& l : listeners) {
        if (!get(l.owner) || l.script->dead_) {
            log_.debug("click listener " + l.name + " not run: its script has ended");
            continue;
        }
        guarded(*l.script, l.name, l.call);
    }
}

}  // namespace pelita
