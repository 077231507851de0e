#include "boards/says_when_placed.h"

#include "boards/piece_places.h"
#include "media/all_quiet.h"
#include "platform/registry.h"

namespace pelita {

void SaysWhenPlaced::start() { wasResting_ = resting(); }

void SaysWhenPlaced::update() {
    const bool now = resting();
    if (now && !wasResting_) startRoutine("sayOnceQuiet", sayOnceQuiet());
    wasResting_ = now;
}

bool SaysWhenPlaced::resting() const { return PiecePlace{self(), place}.resting(); }

int SaysWhenPlaced::linesBegun() const {
    int n = 0;
    for (const SceneObject& o : quiet)
        for (int i = 0; i < o.soundPlayerCount(); ++i) n += o.soundPlayer(i).timesPlayed();
    return n;
}

Routine SaysWhenPlaced::sayOnceQuiet() {
    // The praise for this landing has begun already: the drop test ran before this frame hook.
    const int begun = linesBegun();
    while (!allQuiet(quiet)) {
        co_await wait(kListen);
        if (linesBegun() != begun) co_return;
    }
    // Taken off again meanwhile (an unflagged letter): it no longer lies there to be named.
    if (!resting()) co_return;
    for (const SceneObject& o : unless)
        if (o.activeInHierarchy()) co_return;
    voice.setClip(clip);
    voice.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<SaysWhenPlaced>("SaysWhenPlaced", [](ScriptType<SaysWhenPlaced>& t) {
        t.field("voice", &SaysWhenPlaced::voice)
            .field("clip", &SaysWhenPlaced::clip)
            .field("place", &SaysWhenPlaced::place)
            .field("quiet", &SaysWhenPlaced::quiet)
            .field("unless", &SaysWhenPlaced::unless);
    });
});

}  // namespace
}  // namespace pelita
