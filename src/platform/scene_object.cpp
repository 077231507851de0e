/*
 * Turns a handle, made of a World pointer, an id and an optional label, into reads and changes of
 * one scene object. Calls that need a live object go through data() first, which resolves the id
 * afresh; plain fields are then read or written on the ObjectData, while work that reaches beyond
 * the object goes on to the World. The handle holds no object state itself, so even the setters
 * are const. Component accessors check that the component exists, then wrap this handle.
 */
#include "platform/scene_object.h"

#include "platform/components.h"
#include "platform/engine/world.h"
#include "platform/errors.h"

namespace pelita {

// The lookup is repeated on each call, so a handle whose object has ended is caught at its next
// use. An empty handle has no World to ask, hence the null check first.
ObjectData& SceneObject::data() const {
    if (!world_) throw ScriptError(describe() + " is not wired");
    return world_->require(id_, label_);
}

bool SceneObject::alive() const { return world_ && world_->get(id_) != nullptr; }

// A label wins even when the object is live: label x gives "field 'x'", not the path. The lookup
// uses get(), since data() calls this function to build its error and an unwired handle would
// recurse without end.
std::string SceneObject::describe() const {
    if (label_) return std::string("field '") + label_ + "'";
    if (world_ && world_->get(id_)) return "object '" + world_->pathOf(id_) + "'";
    return "object";
}

void SceneObject::setActive(bool active) const {
    // Called only for its check: it throws for an empty or stale handle before world_ is
    // dereferenced. The other bare data() calls serve the same end.
    data();
    world_->setActive(id_, active);
}
bool SceneObject::activeSelf() const { return data().active; }
bool SceneObject::activeInHierarchy() const {
    data();
    return world_->activeInHierarchy(id_);
}

bool SceneObject::dragged() const {
    data();
    return world_->dragged(id_);
}

Vec3 SceneObject::position() const {
    data();
    return world_->worldPosition(id_);
}
void SceneObject::setPosition(Vec3 p) const {
    data();
    world_->setPosition(id_, p);
}
Vec3 SceneObject::localPosition() const { return data().local; }
void SceneObject::setLocalPosition(Vec3 p) const {
    data().local = p;
    // position() runs after the write, so the event carries the resulting world position, not the
    // local p.
    if (world_->observed()) world_->emit({.type = EventType::Position, .object = id_, .position = position()});
}
Vec2 SceneObject::size() const { return data().size; }
void SceneObject::setSize(Vec2 s) const { data().size = s; }

const std::string& SceneObject::name() const { return data().name; }
void SceneObject::setName(const std::string& name) const { data().name = name; }
const std::string& SceneObject::tag() const { return data().tag; }
void SceneObject::setTag(const std::string& tag) const { data().tag = tag; }
std::string SceneObject::path() const {
    data();
    return world_->pathOf(id_);
}

SceneObject SceneObject::parent() const {
    const ObjectData& o = data();
    return o.parent ? world_->handle(world_->table().idOf(o.parent)) : SceneObject{};
}

SceneObject SceneObject::requireParent() const {
    SceneObject p = parent();
    // For a root, parent() gives an empty handle, on which alive() is false without throwing; the
    // error then names this object.
    if (!p.alive()) throw ScriptError(describe() + " has no parent");
    return p;
}

int SceneObject::siblingIndex() const {
    const ObjectData& o = data();
    if (!o.parent) {
        int i = 0;
        // Roots are in no child list, so their index is their place in roots().
        for (const SceneObject& r : world_->roots()) {
            if (r == *this) return i;
            ++i;
        }
        return 0;
    }
    const auto& siblings = world_->get(world_->table().idOf(o.parent))->children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == id_) return static_cast<int>(i);
    return 0;
}

int SceneObject::childCount() const { return static_cast<int>(data().children.size()); }

SceneObject SceneObject::child(int index) const {
    const ObjectData& o = data();
    // With 3 children, 0 to 2 pass while -1 and 3 throw. Testing for negatives here keeps the
    // unsigned cast below from turning -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(o.children.size()))
        throw ScriptError("child index " + std::to_string(index) + " of " + describe() + " is out of range (" +
                          std::to_string(o.children.size()) + " children)");
    return SceneObject(world_, o.children[static_cast<std::size_t>(index)]);
}

std::vector<SceneObject> SceneObject::children() const {
    std::vector<SceneObject> result;
    for (const ObjectId& c : data().children) result.push_back(SceneObject(world_, c));
    return result;
}

SceneObject SceneObject::clone() const {
    data();
    return world_->clone(id_);
}

void SceneObject::setParent(const SceneObject& parent) const {
    data();
    if (!parent.alive()) throw ScriptError(parent.describe() + " is not a live object to move under");
    world_->setParent(id_, parent.id());
}

void SceneObject::destroy() const {
    data();
    world_->destroy(id_);
}

void SceneObject::surviveSceneLoads() const {
    data();
    if (data().parent) world_->setParent(id_, {});
    // Looked up again, so no reference is held across setParent().
    data().survives = true;
}

namespace {
[[noreturn]] void noComponent(const SceneObject& o, const char* what) {
    throw ScriptError(o.describe() + " has no " + what);
}
}  // namespace

UiImage SceneObject::image() const {
    if (!data().image) noComponent(*this, "UiImage");
    return UiImage(*this);
}
UiButton SceneObject::button() const {
    if (!data().button) noComponent(*this, "UiButton");
    return UiButton(*this);
}
UiText SceneObject::text() const {
    if (!data().text) noComponent(*this, "UiText");
    return UiText(*this);
}
UiTextureView SceneObject::textureView() const {
    if (!data().textureView) noComponent(*this, "UiTextureView");
    return UiTextureView(*this);
}
SoundPlayer SceneObject::soundPlayer(int index) const {
    if (index < 0 || index >= static_cast<int>(data().players.size())) noComponent(*this, "SoundPlayer");
    return SoundPlayer(*this, index);
}
int SceneObject::soundPlayerCount() const { return static_cast<int>(data().players.size()); }
SoundPlayer SceneObject::addSoundPlayer() const {
    data().players.emplace_back();
    // The new player is last: if two existed, the size is now 3 and the wrapper gets index 2.
    return SoundPlayer(*this, static_cast<int>(data().players.size()) - 1);
}
VideoPlayback SceneObject::video() const {
    if (!data().video) noComponent(*this, "VideoPlayback");
    return VideoPlayback(*this);
}
AnimationController SceneObject::animation() const {
    if (!data().animation) noComponent(*this, "AnimationController");
    return AnimationController(*this);
}
bool SceneObject::hasImage() const { return data().image.has_value(); }
bool SceneObject::hasButton() const { return data().button.has_value(); }
bool SceneObject::hasText() const { return data().text.has_value(); }

}  // namespace pelita
