#include "screens/play_clock.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/store.h"
#include "platform/today.h"

namespace pelita {

namespace {}  // namespace

void PlayClock::start() { startRoutine("count", count()); }

Routine PlayClock::count() {
    for (;;) {
        co_await wait(1);
        tick();
    }
}

std::int32_t PlayClock::limitSeconds() const {
    // The stored number is any 32-bit one the file had: a limit is at most a day.
    return std::clamp(store().getInt(limitKey), 0, kMinutesInADay) * 60;
}

std::int32_t PlayClock::played() const { return std::max(store().getInt(playedKey), 0) + unsaved_; }

bool PlayClock::paused() const { return !findWithTag(pauseTag).empty(); }

void PlayClock::save() {
    store().setInt(playedKey, played());
    unsaved_ = 0;
}

void PlayClock::tick() {
    if (limitSeconds() == 0) {
        unsaved_ = 0;
        return;
    }
    const std::int32_t date = today();
    if (store().getInt(dayKey) != date) {
        store().setInt(dayKey, date);
        store().setInt(playedKey, 0);
        unsaved_ = 0;
    }
    if (paused() || played() >= limitSeconds()) return;
    ++unsaved_;
    if (unsaved_ >= saveEvery || played() >= limitSeconds()) save();
}

// Every frame, not once a second: a screen the child opens after the limit must give way at
// once, before it can be played.
void PlayClock::update() {
    const std::int32_t limit = limitSeconds();
    if (limit == 0 || store().getInt(dayKey) != today() || played() < limit) {
        asked_ = false;
        return;
    }
    if (paused()) {
        asked_ = false;
        return;
    }
    if (asked_) return;
    asked_ = true;
    if (unsaved_ > 0) save();
    note("play time over: " + std::to_string(limit / 60) + " minutes today");
    loadScene(restScene);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<PlayClock>("PlayClock", [](ScriptType<PlayClock>& t) {
        t.field("limitKey", &PlayClock::limitKey)
            .field("playedKey", &PlayClock::playedKey)
            .field("dayKey", &PlayClock::dayKey)
            .field("restScene", &PlayClock::restScene)
            .field("pauseTag", &PlayClock::pauseTag)
            .field("saveEvery", &PlayClock::saveEvery);
    });
});

}  // namespace
}  // namespace pelita
