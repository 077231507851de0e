/*
 * Pairs the board's pieces with their lights once at the start, then switches each light every
 * frame by drag state and distance.
 */
#include "boards/landing_light.h"

#include "boards/board.h"
#include "platform/registry.h"

namespace pelita {

void LandingLight::start() {
    // A place without this child is left out, so update() visits only places that had a light.
    for (const PiecePlace& p : piecesOf(board))
        if (const SceneObject light = p.placeChild("cahaya"); light.alive()) lights_.push_back({p, light});
}

void LandingLight::update() {
    for (const auto& [p, light] : lights_) {
        if (!light.alive()) continue;
        const bool near = p.piece.dragged() && distance(p.piece.position(), p.place.position()) < Board::kSnapDistance;
        if (light.shown() != near) light.setActive(near);
    }
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<LandingLight>("LandingLight", [](ScriptType<LandingLight>& t) { t.field("board", &LandingLight::board); });
});

}  // namespace
}  // namespace pelita
