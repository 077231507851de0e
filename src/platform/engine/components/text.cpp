#include "platform/engine/components/text.h"

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const std::string& where) {
    TextData t;
    if (v.is_string()) {
        t.text = v.get<std::string>();
    } else if (v.is_object()) {
        r.knownKeys(v, where, {"text", "font", "size", "color"});
        if (v.contains("text")) r.string(v["text"], at(where, "text"), t.text);
        if (v.contains("font")) r.font(v["font"], at(where, "font"), t.font);
        if (v.contains("size")) r.number(v["size"], at(where, "size"), t.size, 0, 1000);
        if (v.contains("color")) r.colour(v["color"], at(where, "color"), t.color);
    } else {
        r.problem(where, "expected a string or an object");
    }
    d.text = t;
}

const ComponentKind kText{.key = "text", .read = read};
const ComponentRegistration registration(kText);

}  // namespace
}  // namespace pelita
