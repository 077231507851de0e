#include "boards/landing_light.h"

#include "boards/board.h"
#include "platform/registry.h"

namespace pelita {

void LandingLight::start() { pieces_ = piecesOf(board); }

void LandingLight::update() {
    for (const PiecePlace& p : pieces_) {
        const SceneObject light = p.placeChild("cahaya");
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
