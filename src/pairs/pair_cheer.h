#pragma once

#include <set>
#include <string>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Praise for the memory game, watching the cards the game controller plays with: a pair that
/// vanishes (its cards turn fully transparent) gets a praise clip, in turn from `praise`, and a
/// small burst of `burst` between its two cards; when every card of `cards` has vanished,
/// `finish` comes on (the scene gives it the fanfare and the spoken praise of the boards).
class PairCheer : public Script {
public:
    void update() override;

    SceneObject cards;  // the grid the cards are laid out in
    SceneObject burst;
    SoundPlayer voice;
    CheckedList<SoundClip> praise;
    SceneObject finish;

private:
    void cheer(Vec3 at);
    std::set<std::string> gone_;  // names of the cards already praised
    int next_ = 0;                // the praise clip that comes next
};

}  // namespace pelita
