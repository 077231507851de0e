#pragma once

#include <set>
#include <string>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Praise for the memory game, watching the cards the game controller plays with: the moment
/// two cards turned up show the same picture, the pair gets a praise clip, in turn from
/// `praise`, and a small burst of `burst` between its two cards (the game shows the pair a
/// while longer before it takes it away); when every card of `cards` has vanished (turned fully
/// transparent), `finish` comes on (the scene gives it the fanfare and the spoken praise of the
/// boards).
class PairCheer : public Script {
public:
    void update() override;

    SceneObject cards;  // the grid the cards are laid out in
    ImageAsset back;    // the card back: a card showing anything else is turned up
    SceneObject burst;
    SoundPlayer voice;
    CheckedList<SoundClip> praise;
    SceneObject finish;

private:
    void cheer(Vec3 at);
    std::set<std::string> praised_;  // names of the cards of the pairs already praised
    int next_ = 0;                   // the praise clip that comes next
};

}  // namespace pelita
