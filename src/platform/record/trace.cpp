/*
 * Attaches itself to a World for as long as it lives and turns each event it is handed into a JSON
 * object on a line of its own. The common fields go in first, then the switch adds those of the
 * event's type; a type without a case keeps the common fields alone. The World and the stream are
 * held by reference, and the destructor still calls the World, which must therefore outlive the
 * writer.
 */
#include "platform/record/trace.h"

#include <nlohmann/json.hpp>

namespace pelita {

TraceWriter::TraceWriter(World& world, std::ostream& out) : world_(world), out_(out) { world_.addObserver(this); }

TraceWriter::~TraceWriter() { world_.removeObserver(this); }

void TraceWriter::onEvent(const WorldEvent& e) {
    nlohmann::json line;
    line["frame"] = world_.frameCount();
    line["t"] = world_.seconds();
    line["event"] = eventTypeName(e.type);
    // Events whose id has gen 0 get no "object" key, so a reader of the trace must treat it as
    // optional.
    if (e.object.gen != 0) line["object"] = world_.pathOf(e.object);
    switch (e.type) {
        case EventType::Position:
        case EventType::Reach:
            line["position"] = {e.position.x, e.position.y, e.position.z};
            break;
        case EventType::ClipSet:
        case EventType::Played:
        case EventType::OneShot:
        case EventType::Stopped:
            line["player"] = e.player;
            if (e.clip) line["clip"] = e.clip->name;
            break;
        case EventType::LoadRequested:
        case EventType::LoadDone:
            line["scene"] = e.text;
            break;
        case EventType::StoreWritten:
        case EventType::StoreFailed:
            line["key"] = e.text;
            line["value"] = e.value;
            break;
        case EventType::LogLine:
            // A log line carries its level as a number in value, the field that holds the stored
            // value for store events.
            line["level"] = logLevelName(static_cast<LogLevel>(e.value));
            line["line"] = e.text;
            break;
        case EventType::Text:
        case EventType::Note:
            line["text"] = e.text;
            break;
        case EventType::Picture:
            line["picture"] = e.text;
            break;
        case EventType::Colour:
            line["colour"] = {e.colour.r, e.colour.g, e.colour.b, e.colour.a};
            break;
        case EventType::Interactable:
            line["interactable"] = e.flag;
            break;
        case EventType::Trigger:
            line["trigger"] = e.text;
            break;
        case EventType::VideoPrepare:
        case EventType::VideoPlay:
        case EventType::VideoStarted:
        case EventType::VideoEnded:
            line["video"] = e.text;
            break;
        default:
            break;
    }
    // The JSON object is local to this call; the shared stream is what needs the lock, or lines
    // from two threads could mix.
    std::lock_guard lock(mutex_);
    out_ << line.dump() << '\n';
}

}  // namespace pelita
