#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

// Where a video's picture is drawn; it carries nothing but its presence.
void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    r.boolean(v, where, d.textureView);
}

const ComponentKind kTextureView{.key = "textureView", .read = read};
const ComponentRegistration registration(kTextureView);

}  // namespace
}  // namespace pelita
