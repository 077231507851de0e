#include "screens/selection_panels.h"

#include "platform/registry.h"

namespace pelita {

void GamePanels::showOnly(const SceneObject& chosen) const {
    // Compares the fields themselves, not the objects they denote: two fields wired to one
    // object are still two panels, and an unwired one must still end the call when its turn comes.
    for (const SceneObject* panel : panels()) panel->setActive(panel == &chosen);
}

namespace {

template <class S>
void declareGames(ScriptType<S>& t) {
    t.field("game1", &S::game1)
        .field("game2", &S::game2)
        .field("game3", &S::game3)
        .field("game4", &S::game4)
        .field("game5", &S::game5)
        .field("game6", &S::game6)
        .field("game7", &S::game7)
        .field("game8", &S::game8)
        .handler("Game1", &S::Game1)
        .handler("Game2", &S::Game2)
        .handler("Game3", &S::Game3)
        .handler("Game4", &S::Game4)
        .handler("Game5", &S::Game5)
        .handler("Game6", &S::Game6)
        .handler("Game7", &S::Game7)
        .handler("Game8", &S::Game8);
}

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<sceneku>("sceneku", [](ScriptType<sceneku>& t) {
        t.field("tutorial", &sceneku::tutorial);  // declared first, before the games
        declareGames(t);
        t.handler("Tutorail", &sceneku::Tutorail);
    });
    r.add<makanan>("makanan", [](ScriptType<makanan>& t) { declareGames(t); });
});

}  // namespace
}  // namespace pelita
