#include "quiz/open_when_asked.h"

#include "platform/registry.h"

namespace pelita {

// Closed from the start, whatever the scene data says, so a question cannot be answered in the
// frames before it is asked.
void OpenWhenAsked::start() {
    open_ = true;
    open(false);
}

void OpenWhenAsked::update() {
    const bool asking = question.activeInHierarchy();
    // Each question has its own clip, so the voice holding it means this question was said
    // (or is being said); once it has stopped, it has been heard.
    if (asking && voice.clip() == clip && !voice.isPlaying()) heard_ = true;
    open(asking && heard_);
}

void OpenWhenAsked::open(bool on) {
    if (on == open_) return;
    open_ = on;
    for (const SceneObject& a : answers) a.button().setInteractable(on);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<OpenWhenAsked>("OpenWhenAsked", [](ScriptType<OpenWhenAsked>& t) {
        t.field("question", &OpenWhenAsked::question)
            .field("voice", &OpenWhenAsked::voice)
            .field("clip", &OpenWhenAsked::clip)
            .field("answers", &OpenWhenAsked::answers);
    });
});

}  // namespace
}  // namespace pelita
