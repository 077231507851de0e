/*
 * Wobbles a card pressed while its button is off, and replays the voice if it already holds the
 * question's clip.
 */
#include "quiz/ask_again.h"

#include "platform/registry.h"

namespace pelita {

void AskAgain::pointerDown() {
    // An interactable button returns here, so a press that may become an answer restarts nothing.
    if (self().button().interactable() || !question.activeInHierarchy()) return;
    self().animation().setTrigger(wobble);
    if (voice.clip() == clip) voice.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<AskAgain>("AskAgain", [](ScriptType<AskAgain>& t) {
        t.field("question", &AskAgain::question)
            .field("voice", &AskAgain::voice)
            .field("clip", &AskAgain::clip)
            .field("wobble", &AskAgain::wobble);
    });
});

}  // namespace
}  // namespace pelita
