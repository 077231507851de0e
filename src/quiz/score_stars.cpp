/*
 * Turns a stored number into shown and hidden stars once, on start; later changes to the number do
 * not move them.
 */
#include "quiz/score_stars.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

void ScoreStars::start() {
    if (per <= 0) throw ScriptError("a star must stand for at least one point, not " + std::to_string(per));
    // Division drops the remainder: with `per` 10 and 5 stars, 47 fills 4, 70 gives 7 and is held
    // to 5, and a negative number fills none.
    const int filled = std::clamp(store().getInt(key) / per, 0, stars.size());
    for (int i = 0; i < stars.size(); ++i) {
        const SceneObject& star = stars[static_cast<std::size_t>(i)];
        if (star.shown() != (i < filled)) star.setActive(i < filled);
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<ScoreStars>("ScoreStars", [](ScriptType<ScoreStars>& t) {
        t.field("key", &ScoreStars::key).field("per", &ScoreStars::per).field("stars", &ScoreStars::stars);
    });
});

}  // namespace
}  // namespace pelita
