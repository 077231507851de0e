#include "quiz/shuffle_order.h"

#include <utility>
#include <vector>

#include "platform/random.h"
#include "platform/registry.h"

namespace pelita {

void ShuffleOrder::onLoad() {
    std::vector<SceneObject> order = items.items();
    for (int i = static_cast<int>(order.size()) - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(random().range(0, i + 1))]);
    // A moved object becomes its parent's last child: moving every one in turn lays them out in
    // the new order, and what must come after them is moved after them.
    for (const SceneObject& o : order) o.setParent(o.requireParent());
    for (const SceneObject& o : behind) o.setParent(o.requireParent());
    for (std::size_t i = 0; i < order.size(); ++i) order[i].setActive(i == 0);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<ShuffleOrder>("ShuffleOrder", [](ScriptType<ShuffleOrder>& t) {
        t.field("items", &ShuffleOrder::items).field("behind", &ShuffleOrder::behind);
    });
});

}  // namespace
}  // namespace pelita
