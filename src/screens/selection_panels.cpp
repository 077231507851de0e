#include "screens/selection_panels.h"

#include "platform/registry.h"

namespace pelita {

namespace {

// Compares the fields themselves, not the objects they denote: two fields wired to one object
// are still two panels, and an unwired one must still end the call when its turn comes.
void setPanel(const SceneObject& panel, const SceneObject& chosen) { panel.setActive(&panel == &chosen); }

}  // namespace

void sceneku::showOnly(const SceneObject& chosen) {
    for (const SceneObject* panel : {&tutorial, &game1, &game2, &game3, &game4, &game5, &game6, &game7, &game8})
        setPanel(*panel, chosen);
}

void makanan::showOnly(const SceneObject& chosen) {
    for (const SceneObject* panel : {&game1, &game2, &game3, &game4, &game5, &game6, &game7, &game8})
        setPanel(*panel, chosen);
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<sceneku>("sceneku", [](ScriptType<sceneku>& t) {
        t.field("tutorial", &sceneku::tutorial)
            .field("game1", &sceneku::game1)
            .field("game2", &sceneku::game2)
            .field("game3", &sceneku::game3)
            .field("game4", &sceneku::game4)
            .field("game5", &sceneku::game5)
            .field("game6", &sceneku::game6)
            .field("game7", &sceneku::game7)
            .field("game8", &sceneku::game8)
            .handler("Tutorail", &sceneku::Tutorail)
            .handler("Game1", &sceneku::Game1)
            .handler("Game2", &sceneku::Game2)
            .handler("Game3", &sceneku::Game3)
            .handler("Game4", &sceneku::Game4)
            .handler("Game5", &sceneku::Game5)
            .handler("Game6", &sceneku::Game6)
            .handler("Game7", &sceneku::Game7)
            .handler("Game8", &sceneku::Game8);
    });
    r.add<makanan>("makanan", [](ScriptType<makanan>& t) {
        t.field("game1", &makanan::game1)
            .field("game2", &makanan::game2)
            .field("game3", &makanan::game3)
            .field("game4", &makanan::game4)
            .field("game5", &makanan::game5)
            .field("game6", &makanan::game6)
            .field("game7", &makanan::game7)
            .field("game8", &makanan::game8)
            .handler("Game1", &makanan::Game1)
            .handler("Game2", &makanan::Game2)
            .handler("Game3", &makanan::Game3)
            .handler("Game4", &makanan::Game4)
            .handler("Game5", &makanan::Game5)
            .handler("Game6", &makanan::Game6)
            .handler("Game7", &makanan::Game7)
            .handler("Game8", &makanan::Game8);
    });
});

}  // namespace
}  // namespace pelita
