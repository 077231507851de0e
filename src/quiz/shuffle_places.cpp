/*
 * Shuffles the local positions of each group's button children at load, leaving the order of the
 * children alone.
 */
#include "quiz/shuffle_places.h"

#include <utility>
#include <vector>

#include "platform/random.h"
#include "platform/registry.h"

namespace pelita {

void ShufflePlaces::onLoad() {
    for (const SceneObject& group : groups) {
        std::vector<SceneObject> buttons;
        for (const SceneObject& c : group.children())
            if (c.hasButton()) buttons.push_back(c);
        // Copied out first, so moving one button cannot lose a place that another still has to
        // take.
        std::vector<Vec3> places;
        for (const SceneObject& b : buttons) places.push_back(b.localPosition());
        // A Fisher-Yates shuffle: with three places, i runs 2 then 1, each swapping with a place
        // at or before it. An empty group starts at -1 and skips the loop.
        for (int i = static_cast<int>(places.size()) - 1; i > 0; --i)
            std::swap(places[static_cast<std::size_t>(i)], places[static_cast<std::size_t>(random().range(0, i + 1))]);
        for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i].setLocalPosition(places[i]);
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<ShufflePlaces>("ShufflePlaces",
                         [](ScriptType<ShufflePlaces>& t) { t.field("groups", &ShufflePlaces::groups); });
});

}  // namespace
}  // namespace pelita
