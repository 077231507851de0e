#include "platform/engine/components/sound.h"

#include <algorithm>

#include "platform/engine/clip_length.h"
#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/speech_duck.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"

namespace pelita {

void playSound(World& world, ObjectId id, int index) {
    PlayerData& p = world.require(id, nullptr).players.at(static_cast<std::size_t>(index));
    if (!p.clip) return;  // nothing to play, as with an empty player
    world.wake(id);
    if (p.speech) speechStarts(p, speechDuckGain(world), world.now());
    p.playing = true;
    p.playedAt = world.now();
    ++p.plays;
    world.countSoundBegun();
    // A set of takes sounds its next one; the trace and the mixer are told of that take.
    const ClipInfo& take = p.clip->nextTake();
    // Known lengths end the playing on their own, so a script can tell when a clip is over.
    const auto length = take.exists ? oggVorbisLength(world.assets().files(), take.path) : std::nullopt;
    p.length = length.value_or(0);
    if (take.exists && !length)
        world.log().debug("sound '" + take.path + "' has no length to read; it counts as playing until stopped");
    if (world.observed()) world.emit({.type = EventType::Played, .object = id, .player = index, .clip = &take});
}

void startOnCreate(World& world, ObjectId id, int index) {
    PlayerData& p = world.require(id, nullptr).players.at(static_cast<std::size_t>(index));
    if (p.startDelay > 0) {
        p.startAt = world.now() + p.startDelay;
        world.wake(id);
    } else {
        playSound(world, id, index);
    }
}

namespace {

PlayerData readPlayer(const nlohmann::json& s, const SceneReader& r, const Where& w) {
    PlayerData p;
    if (s.is_string()) {
        p.clip = r.clip(s, w);
    } else if (s.is_object()) {
        r.knownKeys(s, w, {"clip", "playOnCreate", "delay", "loop", "volume", "speech"});
        // Checked before it becomes ticks: an hour is far longer than any word waits.
        double delay = 0;
        if (s.contains("delay") && r.number(s["delay"], at(w, "delay"), delay, 0, kMaxSceneSeconds))
            p.startDelay = secondsToTicks(delay);
        if (const nlohmann::json* f = member(s, "clip")) p.clip = r.clip(*f, at(w, "clip"));
        if (const nlohmann::json* f = member(s, "playOnCreate")) r.boolean(*f, at(w, "playOnCreate"), p.playOnCreate);
        if (const nlohmann::json* f = member(s, "loop")) r.boolean(*f, at(w, "loop"), p.loop);
        if (const nlohmann::json* f = member(s, "volume")) r.number(*f, at(w, "volume"), p.volume, 0, 1);
        if (const nlohmann::json* f = member(s, "speech")) r.boolean(*f, at(w, "speech"), p.speech);
    } else {
        r.problem(w, "expected a sound path or an object");
    }
    return p;
}

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    if (!v.is_array()) {
        d.players.push_back(readPlayer(v, r, where));
        return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) d.players.push_back(readPlayer(v[i], r, at(where, i)));
}

void advance(World& world, ObjectId id, ObjectData& d) {
    const Ticks now = world.now();
    for (std::size_t i = 0; i < d.players.size(); ++i) {
        PlayerData& p = world.require(id, nullptr).players[i];
        if (p.playing && p.length > 0 && !p.loop && now - p.playedAt >= p.length) {
            p.playing = false;
            if (p.speech) p.heardUntil = p.playedAt + p.length;
        } else if (p.playing && p.speech) {
            p.heardUntil = now;
        }
        if (p.startAt < 0 || p.startAt > now) continue;
        // A delayed start whose object went off meanwhile is dropped, as if it had never come on.
        p.startAt = -1;
        if (world.activeInHierarchy(id)) playSound(world, id, static_cast<int>(i));
    }
}

void activated(World& world, ObjectId id) {
    const std::size_t n = world.require(id, nullptr).players.size();
    for (std::size_t p = 0; p < n; ++p)
        if (world.require(id, nullptr).players[p].playOnCreate) startOnCreate(world, id, static_cast<int>(p));
}

void cloned(ObjectData& d) {
    for (auto& p : d.players) {
        p.playing = false;
        p.startAt = -1;
        p.duckFrom = -1;
        p.heardUntil = -1;
    }
}

// The lowering of other sounds under a voice changes the sound, not the screen, but a player
// that sleeps would leave it half-way: it counts as moving while it ramps or holds.
bool moving(const ObjectData& d, Ticks now) {
    return std::any_of(d.players.begin(), d.players.end(),
                       [&](const PlayerData& p) { return speechDuckMoving(p, now); });
}

std::optional<Ticks> wakeAt(const ObjectData& d) {
    std::optional<Ticks> earliest;
    auto consider = [&](Ticks at) {
        if (!earliest || at < *earliest) earliest = at;
    };
    for (const PlayerData& p : d.players) {
        if (p.startAt >= 0) consider(p.startAt);
        // The end of a line lets the other sounds back up, so it is woken for.
        if (p.speech && p.playing && p.length > 0 && !p.loop) consider(p.playedAt + p.length);
    }
    return earliest;
}

// A player has something to do while a delayed start is pending, while it plays a clip whose
// end it watches for (a known length, or a voice whose hearing it follows) and while the
// lowering under a voice ramps or holds. Starts wake the object (playSound, startOnCreate);
// a stop only ends one of these.
bool busy(const ObjectData& d, Ticks now) {
    return std::any_of(d.players.begin(), d.players.end(), [&](const PlayerData& p) {
        return p.startAt >= 0 || (p.playing && (p.speech || (p.length > 0 && !p.loop))) || speechDuckMoving(p, now);
    });
}

const ComponentKind kSound{.key = "sound",
                           .read = read,
                           .advance = advance,
                           .moving = moving,
                           .movesOnlyWhenShown = false,
                           .activated = activated,
                           .cloned = cloned,
                           .wakeAt = wakeAt,
                           .busy = busy};
const ComponentRegistration registration(kSound);

}  // namespace
}  // namespace pelita
