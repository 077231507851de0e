#pragma once

#include "platform/engine/internal.h"

#include <memory>
#include <string>

#include "platform/routine.h"
#include "platform/scene_object.h"

namespace pelita {

class World;
namespace video {
class VideoDecoder;
struct Picture;
}  // namespace video

/// A video player: a file under the assets folder, decoded on a worker of its own once it is
/// asked to get ready, and played in game time into a UiTextureView (its own object's, or the
/// one its scene data names) with its sound through the mixer.
struct VideoData {
    std::string video;          // e.g. "video/intro.webm"
    bool playOnCreate = false;  // plays as soon as it is ready, from when its object is first on
    std::string view;           // path of the object whose UiTextureView shows it; empty: its own
    int prepareRequests = 0;    // asked by scripts
    int playRequests = 0;

    // What it is doing now; a clone starts afresh.
    std::shared_ptr<video::VideoDecoder> decoder;
    bool failed = false;    // it cannot play (the log says why); counts as ended
    bool prepared = false;  // as of the frame's fixed point with exact timing, else as last seen
    bool autoStarted = false;
    bool wantsPlay = false;
    bool playing = false;
    bool ended = false;
    Ticks startedAt = 0;
    Ticks endedAt = 0;
    ObjectId viewId{};
    const video::Picture* picture = nullptr;  // what shows now; owned by the decoder
};

/// Starts getting the player's video ready (opening the file and decoding its first picture
/// on the worker). Later calls do nothing. A player with no file, or a path that leaves the
/// assets folder, fails here with one log line.
void prepareVideo(World& world, ObjectId id);
/// Plays as soon as the video is ready (preparing it first when nobody has).
void playVideo(World& world, ObjectId id);
/// True when the player's video is decoded up to its first picture and may start.
bool videoPrepared(const World& world, const VideoData& video);
/// True once its video has shown its last picture, or at once when it cannot play.
inline bool videoEnded(const VideoData& video) { return video.ended || video.failed; }

/// The picture of the video playing into the UiTextureView of `view`, or none.
const video::Picture* videoPictureOn(const World& world, ObjectId view);

}  // namespace pelita
