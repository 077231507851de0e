#include "platform/engine/components/particles.h"

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

using nlohmann::json;

// Every sparkle is drawn each frame of a burst: a few hundred at most keeps a burst cheap.
constexpr int kMaxParticles = 1000;

void read(ObjectData& d, const json& v, const SceneReader& r, const std::string& where) {
    ParticleData p;
    if (v.is_object()) {
        r.knownKeys(v, where, {"count", "lifetime", "speed", "size", "colors"});
        if (v.contains("count")) r.integer(v["count"], at(where, "count"), p.count, 0, kMaxParticles);
        if (v.contains("lifetime")) r.number(v["lifetime"], at(where, "lifetime"), p.lifetime, 0, 60);
        if (v.contains("speed")) r.number(v["speed"], at(where, "speed"), p.speed, 0, 100000);
        if (v.contains("size")) r.number(v["size"], at(where, "size"), p.size, 0, 1000);
        if (v.contains("colors")) {
            const json& colours = v["colors"];
            p.colors.clear();
            if (!colours.is_array()) r.problem(at(where, "colors"), "expected a list of colours");
            for (std::size_t i = 0; colours.is_array() && i < colours.size(); ++i) {
                Color c;
                if (r.colour(colours[i], at(at(where, "colors"), i), c)) p.colors.push_back(c);
            }
        }
    } else if (!v.is_boolean()) {
        r.problem(where, "expected true or an object");
    }
    d.particles = p;
}

void activated(World& world, ObjectId id) {
    ObjectData& o = world.require(id, nullptr);
    if (!o.particles) return;
    o.particles->burstAt = world.now();
    o.particles->burstSeed =
        static_cast<std::uint32_t>(o.serial * 2654435761u + static_cast<std::uint64_t>(world.now()));
}

bool moving(const ObjectData& d, Ticks now) {
    return d.particles && d.particles->burstAt >= 0 &&
           now - d.particles->burstAt < secondsToTicks(d.particles->lifetime);
}

const ComponentKind kParticles{.key = "particles", .read = read, .moving = moving, .activated = activated};
const ComponentRegistration registration(kParticles);

}  // namespace
}  // namespace pelita
