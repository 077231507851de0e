/*
 * Shows a waiting sign on a card tapped while two cards are up or the settling time runs; update()
 * keeps the state that tapped() reads.
 */
#include "pairs/card_wait.h"

#include "platform/components.h"
#include "platform/registry.h"

namespace pelita {

void CardWait::onLoad() {
    for (const SceneObject& card : findWithTag(kCardTag))
        card.button().addListener(*this, "CardWait.tapped", [this] { tapped(); });
}

int CardWait::turnedUp() const {
    int n = 0;
    for (const SceneObject& card : findWithTag(kCardTag)) {
        const UiImage image = card.image();
        // A found pair keeps its picture and only turns transparent, so the alpha test takes it
        // out of the count.
        n += image.color().a > 0 && !(image.picture() == back);
    }
    return n;
}

void CardWait::update() {
    const bool checking = turnedUp() >= 2;
    if (checking_ && !checking) startRoutine("settling", settling());
    checking_ = checking;
}

Routine CardWait::settling() {
    settling_ = true;
    co_await wait(settle);
    settling_ = false;
}

void CardWait::tapped() {
    if (!checking_ && !settling_) return;
    const SceneObject card = selectedObject();
    if (!card.alive()) return;
    sign.setPosition(card.position());
    sign.hide();
    sign.show();
    startRoutine("hideSign", hideSign(++shows_));
}

Routine CardWait::hideSign(int shownAs) {
    co_await wait(kShown);
    // With taps at 0 and 0.5 s, the first routine wakes at 0.8 s holding 1 while shows_ is 2, so
    // the sign stays until 1.3 s.
    if (shownAs == shows_) sign.hide();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<CardWait>("CardWait", [](ScriptType<CardWait>& t) {
        t.field("sign", &CardWait::sign).field("back", &CardWait::back).field("settle", &CardWait::settle);
    });
});

}  // namespace
}  // namespace pelita
