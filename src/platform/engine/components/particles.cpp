/*
 * Reads the "particles" scene entry and starts a burst whenever the object is activated. A burst
 * is just a start time and a seed in ParticleData: nothing steps it or clears it, and `moving` and
 * `busy` find its end by comparing game time with the lifetime.
 */
#include "platform/engine/components/particles.h"

#include <utility>

#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

namespace {

using nlohmann::json;

// Every sparkle is drawn each frame of a burst: a few hundred at most keeps a burst cheap.
constexpr int kMaxParticles = 1000;

void read(ObjectData& d, const json& v, const SceneReader& r, const Where& where) {
    ParticleData p;
    if (v.is_object()) {
        r.knownKeys(v, where, {"count", "lifetime", "speed", "size", "colors"});
        if (const nlohmann::json* f = member(v, "count")) r.integer(*f, at(where, "count"), p.count, 0, kMaxParticles);
        if (const nlohmann::json* f = member(v, "lifetime")) r.number(*f, at(where, "lifetime"), p.lifetime, 0, 60);
        if (const nlohmann::json* f = member(v, "speed")) r.number(*f, at(where, "speed"), p.speed, 0, 100000);
        if (const nlohmann::json* f = member(v, "size")) r.number(*f, at(where, "size"), p.size, 0, 1000);
        if (v.contains("colors")) {
            const json& colours = v["colors"];
            // A given list replaces the three default colours instead of adding to them.
            p.colors.clear();
            if (!colours.is_array()) r.problem(at(where, "colors"), "expected a list of colours");
            for (std::size_t i = 0; colours.is_array() && i < colours.size(); ++i) {
                Color c;
                // An entry that cannot be read as a colour is left out and the rest are kept.
                if (r.colour(colours[i], at(at(where, "colors"), i), c)) p.colors.push_back(c);
            }
        }
    } else if (!v.is_boolean()) {
        r.problem(where, "expected true or an object");
    }
    d.particles = std::move(p);
}

void activated(World& world, ObjectId id) {
    ObjectData& o = world.require(id, nullptr);
    if (!o.particles) return;
    // Coming on again during a burst restarts it from this moment.
    o.particles->burstAt = world.now();
    // Made from the serial and game time alone, so the same object coming on at the same tick gets
    // the same seed in every run; the sum is cut to 32 bits.
    o.particles->burstSeed =
        static_cast<std::uint32_t>(o.serial * 2654435761u + static_cast<std::uint64_t>(world.now()));
    world.wake(id);
}

// A negative `burstAt` means no burst yet. The end is exclusive, so a lifetime of 0 never counts
// as moving.
bool moving(const ObjectData& d, Ticks now) {
    return d.particles && d.particles->burstAt >= 0 &&
           now - d.particles->burstAt < secondsToTicks(d.particles->lifetime);
}

// Busy for the burst's lifetime, shown or not; only a shown burst counts as moving.
bool busy(const ObjectData& d, Ticks now) { return moving(d, now); }

const ComponentKind kParticles{
    .key = "particles", .read = read, .moving = moving, .activated = activated, .busy = busy};
const ComponentRegistration registration(kParticles);

}  // namespace
}  // namespace pelita
