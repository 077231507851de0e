#include "platform/engine/components/video.h"

#include "platform/assets.h"
#include "platform/engine/component_kind.h"
#include "platform/engine/object_data.h"
#include "platform/engine/world.h"
#include "platform/scene/scene_reader.h"
#include "platform/video/video_decoder.h"

namespace pelita {

namespace {

VideoData& videoOf(World& world, ObjectId id) { return *world.require(id, nullptr).video; }

bool exact(const World& world) { return world.config().videoTiming == video::Timing::Exact; }

/// The decoder names the file by its full path; the log names it as the scene does.
std::string asTheSceneSaysIt(const std::string& message, const std::filesystem::path& file,
                             const std::string& relative) {
    const std::string full = "video '" + file.string() + "'";
    if (message.rfind(full, 0) != 0) return message;
    return "video '" + relative + "'" + message.substr(full.size());
}

void fail(World& world, VideoData& v, const std::string& why) {
    v.failed = true;
    v.playing = false;
    world.log().error(why);
}

void emit(World& world, ObjectId id, EventType type, const VideoData& v) {
    if (world.observed()) world.emit({.type = type, .object = id, .text = v.video});
}

/// The error the decoder has for the log, once.
void reportError(World& world, VideoData& v) {
    if (auto error = v.decoder->takeError()) world.log().error(asTheSceneSaysIt(*error, v.decoder->file(), v.video));
}

/// Where preparing stands, seen at one fixed point of the frame: with exact timing the frame
/// waits here for the worker, so the frame in which a video turns ready is the same on every run.
void catchUp(World& world, VideoData& v) {
    if (exact(world)) v.decoder->waitUntilPrepared();
    const video::VideoState state = v.decoder->state();
    if (state == video::VideoState::Failed && !v.failed) {
        v.failed = true;
        v.playing = false;
        reportError(world, v);
    }
    v.prepared = state == video::VideoState::Ready;
}

ObjectId viewFor(World& world, ObjectId id, const VideoData& v) {
    const SceneObject view = v.view.empty() ? world.handle(id) : world.find(v.view);
    if (view && world.require(view.id(), nullptr).textureView) return view.id();
    const std::string where = v.view.empty() ? "its own object '" + world.pathOf(id) + "'" : "'" + v.view + "'";
    world.log().error("video '" + v.video + "': no UiTextureView on " + where + " to show it; only its sound plays");
    return {};
}

void start(World& world, ObjectId id, VideoData& v) {
    v.playing = true;
    v.startedAt = world.now();
    world.videos().remove(v.decoder);  // a video that has played is no one else's to take over
    v.viewId = viewFor(world, id, v);
    emit(world, id, EventType::VideoStarted, v);
}

void finish(World& world, ObjectId id, VideoData& v) {
    v.playing = false;
    v.ended = true;
    v.endedAt = world.now();
    emit(world, id, EventType::VideoEnded, v);
}

void show(World& world, ObjectId id, VideoData& v) {
    const Ticks t = world.now() - v.startedAt;
    v.picture = v.decoder->pictureAt(t);
    if (!v.decoder->hasEnded(t)) return;
    // A file broken off mid-way ends where its pictures end; why is said once it has.
    reportError(world, v);
    finish(world, id, v);
}

void advance(World& world, ObjectId id, ObjectData& d) {
    if (!d.video) return;
    if (d.video->playOnCreate && !d.video->autoStarted && world.activeInHierarchy(id)) {
        d.video->autoStarted = true;
        playVideo(world, id);
    }
    VideoData& v = videoOf(world, id);
    if (v.decoder && !v.ended) catchUp(world, v);
    if (v.wantsPlay && v.failed && !v.ended) return finish(world, id, v);
    if (v.wantsPlay && v.prepared && !v.playing && !v.ended) start(world, id, v);
    if (v.playing) show(world, id, v);
}

bool moving(const ObjectData& d, Ticks now) {
    // Playing, or about to: frames must keep coming so the next picture and the end are seen.
    // Scripts run before the players, so the end is only theirs to see in the frame after the
    // one it came in: until that frame has run, the player must not fall asleep.
    if (!d.video || !d.video->wantsPlay) return false;
    if (d.video->ended) return d.video->endedAt == now;
    return d.video->playing || !d.video->failed;
}

// A player waiting for its object to come on, getting ready, asked to play or playing is
// stepped each frame; so is one whose end came in this frame (see `moving`). Asking it to get
// ready or to play wakes it (prepareVideo, playVideo).
bool busy(const ObjectData& d, Ticks now) {
    if (!d.video) return false;
    const VideoData& v = *d.video;
    return (v.playOnCreate && !v.autoStarted) || (v.decoder && !v.ended) || (v.wantsPlay && !v.ended) || v.playing ||
           moving(d, now);
}

void cloned(ObjectData& d) {
    if (!d.video) return;
    VideoData fresh;
    fresh.video = d.video->video;
    fresh.playOnCreate = d.video->playOnCreate;
    fresh.view = d.video->view;
    *d.video = std::move(fresh);
}

void read(ObjectData& d, const nlohmann::json& v, const SceneReader& r, const Where& where) {
    VideoData vd;
    if (!v.is_object()) {
        r.problem(where, "expected an object");
    } else {
        r.knownKeys(v, where, {"video", "playOnCreate", "view"});
        // A missing file is no problem of the scene: the browser build ships without the intro's,
        // and the player says so once when it is asked to play. A name that leaves the folder is.
        if (v.contains("video") && r.string(v["video"], at(where, "video"), vd.video) && !vd.video.empty()) {
            const AssetFile file = resolveAsset(r.assets.files(), vd.video);
            if (!file && file.refusal != "no such file") r.assetProblem(at(where, "video"), vd.video, file.refusal);
        }
        if (const nlohmann::json* f = member(v, "playOnCreate"))
            r.boolean(*f, at(where, "playOnCreate"), vd.playOnCreate);
        if (const nlohmann::json* f = member(v, "view")) r.string(*f, at(where, "view"), vd.view);
    }
    d.video = std::move(vd);
}

const ComponentKind kVideo{.key = "video",
                           .read = read,
                           .advance = advance,
                           .moving = moving,
                           .movesOnlyWhenShown = false,
                           .cloned = cloned,
                           .busy = busy};
const ComponentRegistration registration(kVideo);

}  // namespace

void prepareVideo(World& world, ObjectId id) {
    VideoData& v = videoOf(world, id);
    world.wake(id);
    if (v.decoder || v.failed) return;
    if (v.video.empty()) return fail(world, v, "video player '" + world.pathOf(id) + "' names no video file");
    // Only what the resolver gives is opened, so the decoder never sees a name that leaves the
    // assets folder (a link out of it included) nor a folder where the file should be.
    const AssetFile found = resolveAsset(world.assets().files(), v.video);
    if (!found) return fail(world, v, "video '" + v.video + "': " + found.refusal);
    // The decoder reads the file through the game's files, by the name the resolver gave, and
    // names it in its messages as the files name it for opening.
    const std::filesystem::path file = found.open;
    v.decoder = world.videos().take(file);
    if (v.decoder) return;
    v.decoder = std::make_shared<video::VideoDecoder>(
        world.assets().gameFiles(), v.video,
        video::VideoOptions{.soundRate = world.config().soundRate, .timing = world.config().videoTiming});
    v.decoder->prepare();
    world.videos().add(file, v.decoder);
}

void playVideo(World& world, ObjectId id) {
    videoOf(world, id).wantsPlay = true;
    world.wake(id);
    prepareVideo(world, id);
}

bool videoPrepared(const World& world, const VideoData& v) {
    if (!v.decoder || v.failed) return false;
    return exact(world) ? v.prepared : v.decoder->isReady();
}

const video::Picture* videoPictureOn(const World& world, ObjectId view) {
    const ObjectTable& table = world.table();
    for (std::uint32_t slot = 1; slot < table.slots(); ++slot) {
        const ObjectData* o = table.get(table.idOf(slot));
        if (o && o->video && o->video->picture && o->video->viewId == view) return o->video->picture;
    }
    return nullptr;
}

}  // namespace pelita
