#include "pairs/add_buttons.h"

#include <string>

#include "platform/registry.h"

namespace pelita {

void AddButtons::onLoad() {
    // The cards are made in index order, so each card's name is also its place in the grid
    // and in the tag search that GameController runs.
    for (int i = 0; i < kCards; ++i) {
        SceneObject card = btn.clone();
        card.setName(std::to_string(i));
        card.setParent(puzzleField);
    }
    SceneObject back = kembali1.clone();
    back.setName("0");
    back.setParent(kembali);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<AddButtons>("AddButtons", [](ScriptType<AddButtons>& t) {
        t.field("puzzleField", &AddButtons::puzzleField)
            .field("kembali", &AddButtons::kembali)
            .field("btn", &AddButtons::btn)
            .field("kembali1", &AddButtons::kembali1);
    });
});

}  // namespace
}  // namespace pelita
