#include "platform/engine/components/image.h"

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    ImageData im;
    if (v.is_string()) {
        im.picture = r.picture(v, where);
    } else if (v.is_object()) {
        r.knownKeys(v, where, {"picture", "color", "alpha", "preserveAspect"});
        if (const nlohmann::json* f = member(v, "picture")) im.picture = r.picture(*f, at(where, "picture"));
        if (const nlohmann::json* f = member(v, "color")) r.colour(*f, at(where, "color"), im.color);
        if (const nlohmann::json* f = member(v, "alpha")) r.number(*f, at(where, "alpha"), im.alpha, 0, 1);
        if (v.contains("preserveAspect"))
            r.boolean(v["preserveAspect"], at(where, "preserveAspect"), im.preserveAspect);
    } else {
        r.problem(where, "expected a picture path or an object");
    }
    d.image = im;
}

void advance(World& world, ObjectId, ObjectData& d) {
    if (!d.image || !d.image->fading) return;
    ImageData& im = *d.image;
    im.alpha = im.alphaAt(world.now());
    if (world.now() >= im.fadeEnd) im.fading = false;
}

// A fade ends at its time whether drawn or not.
bool moving(const ObjectData& d, Ticks) { return d.image && d.image->fading; }

// A fade is started by the handle (UiImage::crossFadeAlpha), which wakes the object as every
// change through the handles does; it sleeps once the fade is over.
bool busy(const ObjectData& d, Ticks now) { return moving(d, now); }

const ComponentKind kImage{
    .key = "image", .read = read, .advance = advance, .moving = moving, .movesOnlyWhenShown = false, .busy = busy};
const ComponentRegistration registration(kImage);

}  // namespace
}  // namespace pelita
