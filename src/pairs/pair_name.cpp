/*
 * Says the animal's word once for a pair found. update() groups the turned-up cards by picture,
 * marks a pair as named and looks up its clip; say() then waits for its turn and plays it. named_
 * carries the marks from one update to the next.
 */
#include "pairs/pair_name.h"

#include <map>
#include <vector>

#include "media/all_quiet.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace pelita {

std::string PairName::animalOf(const std::string& picture) {
    // "c-gajah" has its dash at 1, so substr(2) gives "gajah"; a name without a dash is used
    // whole.
    const std::size_t dash = picture.find('-');
    return dash == std::string::npos ? picture : picture.substr(dash + 1);
}

void PairName::update() {
    std::map<const PictureInfo*, std::vector<SceneObject>> up;  // the cards turned up, by picture
    for (const SceneObject& card : cards.children()) {
        if (!card.hasImage() || card.image().color().a <= 0) continue;
        const ImageAsset shows = card.image().picture();
        if (shows && !(shows == back) && !named_.count(card.name())) up[shows.info()].push_back(card);
    }
    for (const auto& [picture, pair] : up) {
        if (pair.size() < 2) continue;
        // Marked before the clip is looked up, so a missing word is logged once and not at every
        // update.
        for (const SceneObject& card : pair) named_.insert(card.name());
        const std::string path = "sounds/kata-" + animalOf(picture->name) + ".ogg";
        const ClipInfo* word = assets().clip(path);
        // A picture without its word is still a pair found: the game goes on, one line says why.
        if (!word || !word->exists) {
            log().error("PairName.update: no word '" + path + "' for the picture '" + picture->name + "'");
            continue;
        }
        startRoutine("say", say(SoundClip(word)));
    }
}

// The delay comes first, which gives a praise clip time to begin before allQuiet() is asked. The
// clip is passed by value because the routine outlives the call in update().
Routine PairName::say(SoundClip word) {
    co_await wait(delay);
    while (!allQuiet(quiet)) co_await wait(kListen);
    voice.setClip(word);
    voice.play();
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<PairName>("PairName", [](ScriptType<PairName>& t) {
        t.field("cards", &PairName::cards)
            .field("back", &PairName::back)
            .field("voice", &PairName::voice)
            .field("quiet", &PairName::quiet)
            .field("delay", &PairName::delay);
    });
});

}  // namespace
}  // namespace pelita
