#include "platform/engine/component_kind.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pelita {

namespace {
std::vector<const ComponentKind*>& kinds() {
    static std::vector<const ComponentKind*> list;
    return list;
}
}  // namespace

const std::vector<const ComponentKind*>& componentKinds() { return kinds(); }

const ActiveKinds& activeKinds() {
    // Made at the first frame, once every file has registered its kind.
    static const ActiveKinds lists = [] {
        ActiveKinds k;
        for (const ComponentKind* kind : kinds()) {
            if (kind->moving) k.moving.push_back(kind);
            if (kind->wakeAt) k.waking.push_back(kind);
            if (kind->busy) k.busy.push_back(kind);
        }
        return k;
    }();
    return lists;
}

ComponentRegistration::ComponentRegistration(const ComponentKind& kind) {
    // Only busy objects are stepped: an advance without `busy` would never run.
    if (kind.advance && !kind.busy)
        throw std::logic_error(std::string("component kind '") + kind.key + "' advances but never says it is busy");
    auto& list = kinds();
    // Ordered by key, so problems come in the same order whatever order the files link in.
    const auto place = std::find_if(list.begin(), list.end(),
                                    [&](const ComponentKind* k) { return std::strcmp(k->key, kind.key) > 0; });
    list.insert(place, &kind);
}

}  // namespace pelita
