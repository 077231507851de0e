#include "pairs/pair_cheer.h"

#include <vector>

#include "platform/registry.h"

namespace pelita {

void PairCheer::update() {
    std::vector<Vec3> vanished;
    int left = 0;
    for (const SceneObject& card : cards.children()) {
        if (!card.hasImage()) continue;
        if (card.image().color().a > 0) {
            ++left;
        } else if (gone_.insert(card.name()).second) {
            vanished.push_back(card.position());
        }
    }
    if (!vanished.empty()) {
        Vec3 sum;
        for (const Vec3& p : vanished) sum = sum + p;
        const float n = static_cast<float>(vanished.size());
        cheer({sum.x / n, sum.y / n, 0});
    }
    if (left == 0 && !gone_.empty() && !finish.shown()) finish.show();
}

void PairCheer::cheer(Vec3 at) {
    burst.setPosition(at);
    // Off and on again: the burst goes off each time it comes on.
    burst.hide();
    burst.show();
    voice.setClip(praise[static_cast<std::size_t>(next_ % praise.size())]);
    voice.play();
    ++next_;
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<PairCheer>("PairCheer", [](ScriptType<PairCheer>& t) {
        t.field("cards", &PairCheer::cards)
            .field("burst", &PairCheer::burst)
            .field("voice", &PairCheer::voice)
            .field("praise", &PairCheer::praise)
            .field("finish", &PairCheer::finish);
    });
});

}  // namespace
}  // namespace pelita
