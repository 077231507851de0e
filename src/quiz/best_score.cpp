/*
 * Copies the stored score over the stored best whenever it is higher.
 */
#include "quiz/best_score.h"

#include "platform/registry.h"
#include "platform/store.h"

namespace pelita {

void BestScore::keep() {
    const std::int32_t now = store().getInt(score);
    // An equal score writes nothing: with 30 kept, 30 is skipped and 40 is stored.
    if (now > store().getInt(best)) store().setInt(best, now);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<BestScore>("BestScore", [](ScriptType<BestScore>& t) {
        t.field("score", &BestScore::score).field("best", &BestScore::best);
    });
});

}  // namespace
}  // namespace pelita
