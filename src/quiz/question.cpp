#include "quiz/question.h"

#include "platform/registry.h"
#include "platform/store.h"
#include "quiz/score.h"

namespace pelita {

void pengaturankuis::jawaban(bool jawab) {
    // Off and on again, so a feedback or the particles already showing from an earlier answer
    // come on anew and play what they play on coming on.
    if (jawab) {
        feed_benar.hide();
        partikel.hide();
        partikel.show();
        feed_benar.show();
        store().setInt(kScoreKey, saturatingAdd(store().getInt(kScoreKey), kPointsPerRightAnswer));
    } else {
        feed_salah.hide();
        feed_salah.show();
        partikel.hide();
        partikel.show();
    }
    const SceneObject question = self();
    question.hide();
    // The next question is the next child of the same parent; after the last one there is
    // none, and the lookup ends the answer there.
    const SceneObject chain = question.requireParent();
    chain.child(question.siblingIndex() + 1).show();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<pengaturankuis>("pengaturankuis", [](ScriptType<pengaturankuis>& t) {
        t.field("feed_benar", &pengaturankuis::feed_benar)
            .field("feed_salah", &pengaturankuis::feed_salah)
            .field("partikel", &pengaturankuis::partikel)
            .handler("jawaban", &pengaturankuis::jawaban);
    });
});

}  // namespace
}  // namespace pelita
