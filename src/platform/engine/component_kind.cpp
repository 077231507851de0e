#include "platform/engine/component_kind.h"

#include <algorithm>
#include <cstring>

namespace pelita {

namespace {
std::vector<const ComponentKind*>& kinds() {
    static std::vector<const ComponentKind*> list;
    return list;
}
}  // namespace

const std::vector<const ComponentKind*>& componentKinds() { return kinds(); }

ComponentRegistration::ComponentRegistration(const ComponentKind& kind) {
    auto& list = kinds();
    // Ordered by key, so problems come in the same order whatever order the files link in.
    const auto place = std::find_if(list.begin(), list.end(),
                                    [&](const ComponentKind* k) { return std::strcmp(k->key, kind.key) > 0; });
    list.insert(place, &kind);
}

}  // namespace pelita
