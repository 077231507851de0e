#include "platform/engine/components/video.h"

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const std::string& where) {
    VideoData vd;
    if (!v.is_object()) {
        r.problem(where, "expected an object");
    } else {
        r.knownKeys(v, where, {"video", "playOnCreate", "prepareSeconds"});
        if (v.contains("video")) r.string(v["video"], at(where, "video"), vd.video);
        if (v.contains("playOnCreate")) r.boolean(v["playOnCreate"], at(where, "playOnCreate"), vd.playOnCreate);
        if (v.contains("prepareSeconds"))
            r.number(v["prepareSeconds"], at(where, "prepareSeconds"), vd.prepareSeconds, 0, 60);
    }
    d.video = vd;
}

const ComponentKind kVideo{.key = "video", .read = read};
const ComponentRegistration registration(kVideo);

}  // namespace
}  // namespace pelita
