#include "boards/growing_hint.h"

#include "platform/registry.h"

namespace pelita {

void GrowingHint::start() {
    pieces_ = piecesOf(board);
    wasDragged_.assign(pieces_.size(), false);
    hand.hide();
}

void GrowingHint::update() {
    countMisses();
    if (missed_ < misses) return;
    show(target());
    bool anyDragged = false;
    for (const PiecePlace& p : pieces_) anyDragged |= p.piece.dragged();
    const bool handWanted = shownFor_ >= 0 && !anyDragged;
    if (handWanted && !hand.shown()) pointHand(pieces_[static_cast<std::size_t>(shownFor_)]);
    if (hand.shown() != handWanted) hand.setActive(handWanted);
}

void GrowingHint::pointHand(const PiecePlace& p) const {
    // From where the piece lies now (its start again, after a miss) to its place.
    const Vec3 from = p.piece.position(), to = p.place.position();
    hand.setPosition(from);
    hand.animation().setReach({to.x - from.x, to.y - from.y});
}

void GrowingHint::countMisses() {
    // The drop test runs before this hook, so a piece let go this frame already lies where the
    // board put it: off its place means the board sent it back.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const bool dragged = pieces_[i].piece.dragged();
        if (wasDragged_[i] && !dragged && !pieces_[i].resting()) ++missed_;
        wasDragged_[i] = dragged;
    }
}

int GrowingHint::target() const {
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].piece.dragged() && !pieces_[i].resting()) return static_cast<int>(i);
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        if (pieces_[i].piece.activeInHierarchy() && !pieces_[i].resting()) return static_cast<int>(i);
    return -1;
}

void GrowingHint::show(int target) {
    if (target == shownFor_) return;
    if (shownFor_ >= 0)
        if (const SceneObject glow = pieces_[static_cast<std::size_t>(shownFor_)].placeChild("sinar"); glow.alive())
            glow.hide();
    shownFor_ = target;
    if (target < 0) return;
    const PiecePlace& p = pieces_[static_cast<std::size_t>(target)];
    if (const SceneObject glow = p.placeChild("sinar"); glow.alive()) glow.show();
    // A new target while the hand shows: it moves over at once.
    if (hand.shown()) pointHand(p);
    note("hint " + p.piece.name() + " -> " + p.place.name());
}

namespace {

const ScriptRegistration registration([](ScriptRegistry& r) {
    r.add<GrowingHint>("GrowingHint", [](ScriptType<GrowingHint>& t) {
        t.field("board", &GrowingHint::board).field("hand", &GrowingHint::hand).field("misses", &GrowingHint::misses);
    });
});

}  // namespace
}  // namespace pelita
