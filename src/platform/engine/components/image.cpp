#include "platform/engine/components/image.h"

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const std::string& where) {
    ImageData im;
    if (v.is_string()) {
        im.picture = r.picture(v, where);
    } else if (v.is_object()) {
        r.knownKeys(v, where, {"picture", "color", "alpha", "preserveAspect"});
        if (v.contains("picture")) im.picture = r.picture(v["picture"], at(where, "picture"));
        if (v.contains("color")) r.colour(v["color"], at(where, "color"), im.color);
        if (v.contains("alpha")) r.number(v["alpha"], at(where, "alpha"), im.alpha, 0, 1);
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

const ComponentKind kImage{
    .key = "image", .read = read, .advance = advance, .moving = moving, .movesOnlyWhenShown = false};
const ComponentRegistration registration(kImage);

}  // namespace
}  // namespace pelita
