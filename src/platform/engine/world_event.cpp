/*
 * Turns each kind of world event into a fixed lower-case word through a single stateless switch,
 * so code that holds a WorldEvent can print its type as text.
 */
#include "platform/engine/world_event.h"

namespace pelita {

// The result points at a string literal: it is never null, lives as long as the program and must
// not be freed.
const char* eventTypeName(EventType type) {
    switch (type) {
        case EventType::Shown:
            return "shown";
        case EventType::Hidden:
            return "hidden";
        case EventType::Position:
            return "position";
        case EventType::ClipSet:
            return "clip_set";
        case EventType::Played:
            return "played";
        case EventType::OneShot:
            return "one_shot";
        case EventType::Stopped:
            return "stopped";
        case EventType::LoadRequested:
            return "load_requested";
        case EventType::LoadDone:
            return "load_done";
        case EventType::StoreWritten:
            return "store_written";
        case EventType::StoreFailed:
            return "store_failed";
        case EventType::LogLine:
            // The one word that is not its enumerator's name in snake case: "log", not "log_line".
            return "log";
        case EventType::Text:
            return "text";
        case EventType::Picture:
            return "picture";
        case EventType::Colour:
            return "colour";
        case EventType::Interactable:
            return "interactable";
        case EventType::Trigger:
            return "trigger";
        case EventType::VideoPrepare:
            return "video_prepare";
        case EventType::VideoPlay:
            return "video_play";
        case EventType::VideoStarted:
            return "video_started";
        case EventType::VideoEnded:
            return "video_ended";
        case EventType::Destroyed:
            return "destroyed";
        case EventType::Note:
            return "note";
        case EventType::Reach:
            return "reach";
    }
    // Reached only by a value without a case, such as a cast from 24, one past Reach (23).
    return "event";
}

}  // namespace pelita
