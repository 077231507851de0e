/*
 * Turns an object's "text" scene entry, a plain string or an object with font, size and colour,
 * into TextData and registers that reader.
 */
#include "platform/engine/components/text.h"

#include <utility>

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    TextData t;
    if (v.is_string()) {
        // The short form sets the words only; font, size and colour keep their defaults.
        t.text = v.get<std::string>();
    } else if (v.is_object()) {
        r.knownKeys(v, where, {"text", "font", "size", "color"});
        if (const nlohmann::json* f = member(v, "text")) r.string(*f, at(where, "text"), t.text);
        if (const nlohmann::json* f = member(v, "font")) r.font(*f, at(where, "font"), t.font);
        if (const nlohmann::json* f = member(v, "size")) r.number(*f, at(where, "size"), t.size, 0, 1000);
        if (const nlohmann::json* f = member(v, "color")) r.colour(*f, at(where, "color"), t.color);
    } else {
        r.problem(where, "expected a string or an object");
    }
    // Replaces the text data whole, and does so after a reported problem too, leaving defaults for
    // what was not read.
    d.text = std::move(t);
}

const ComponentKind kText{.key = "text", .read = read};
const ComponentRegistration registration(kText);

}  // namespace
}  // namespace pelita
