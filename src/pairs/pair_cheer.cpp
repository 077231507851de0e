/*
 * Watches the card grid, cheers a newly found pair and shows the finish when no card is left.
 * update() reads only what the cards show, so the game need not call it when a pair is found.
 * praised_ remembers cards by name between updates.
 */
#include "pairs/pair_cheer.h"

#include <map>
#include <vector>

#include "platform/registry.h"

namespace pelita {

void PairCheer::update() {
    std::map<const PictureInfo*, std::vector<SceneObject>> up;  // the cards turned up, by picture
    int left = 0;
    for (const SceneObject& card : cards.children()) {
        if (!card.hasImage() || card.image().color().a <= 0) continue;
        ++left;
        const ImageAsset shows = card.image().picture();
        // A pair stays up for a while after it is found; without the praised_ test each update in
        // that time would cheer it again.
        if (shows && !(shows == back) && !praised_.count(card.name())) up[shows.info()].push_back(card);
    }
    for (const auto& [picture, pair] : up) {
        if (pair.size() < 2) continue;
        Vec3 sum;
        for (const SceneObject& card : pair) {
            sum = sum + card.position();
            praised_.insert(card.name());
        }
        const float n = static_cast<float>(pair.size());
        // The middle of the pair: cards at x 2 and 6 give 8 / 2 = 4.
        cheer({sum.x / n, sum.y / n, 0});
    }
    // Until a pair has been praised, an empty grid does not count as finished.
    if (left == 0 && !praised_.empty() && !finish.shown()) finish.show();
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
            .field("back", &PairCheer::back)
            .field("burst", &PairCheer::burst)
            .field("voice", &PairCheer::voice)
            .field("praise", &PairCheer::praise)
            .field("finish", &PairCheer::finish);
    });
});

}  // namespace
}  // namespace pelita
