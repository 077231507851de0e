#pragma once

#include "platform/engine/internal.h"

#include <string>

#include "platform/assets.h"
#include "platform/color.h"
#include "platform/scene_object.h"
#include "platform/vec.h"

namespace pelita {

/// Everything that a player could see or hear change, and what tests and bug reports read.
enum class EventType {
    Shown,
    Hidden,
    Position,
    ClipSet,
    Played,
    OneShot,
    Stopped,
    LoadRequested,
    LoadDone,
    StoreWritten,
    StoreFailed,
    LogLine,
    Text,
    Picture,
    Colour,
    Interactable,
    Trigger,
    VideoPrepare,
    VideoPlay,
    VideoStarted,
    VideoEnded,
    Destroyed,
    Note,   // a script's own word on what it did, e.g. a hint it gave
    Reach,  // where an animation's moves along its path lead
};
const char* eventTypeName(EventType type);

struct WorldEvent {
    EventType type;
    ObjectId object{};
    int player = 0;
    Vec3 position{};
    const ClipInfo* clip = nullptr;
    std::string text;  // scene name, key, log line, text, picture or trigger name
    int value = 0;     // store value; log level (1 = error)
    Color colour{};
    float volume = 1;  // a one-shot's volume scale
    bool flag = false;
};

class WorldObserver {
public:
    virtual ~WorldObserver() = default;
    virtual void onEvent(const WorldEvent& event) = 0;
};

}  // namespace pelita
