#pragma once

#include <set>
#include <string>

#include "platform/assets.h"
#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// The memory game names the animal of each pair found: the moment two cards of `cards`
/// turned up show the same picture, and once `delay` seconds have passed and every sound player
/// of `quiet` has finished (the praise for the pair), `voice` says the word of the picture. A
/// picture of the game's folder is named by its order letter and the animal ("c-gajah"), and
/// the animal's word is the clip "sounds/kata-<animal>.ogg", as on the boards.
class PairName : public Script {
public:
    void update() override;

    /// The animal a picture of the folder shows: its name after the order letter and the dash.
    static std::string animalOf(const std::string& picture);

    SceneObject cards;  // the grid the cards are laid out in
    ImageAsset back;    // the card back: a card showing anything else is turned up
    SoundPlayer voice;
    CheckedList<SceneObject> quiet;
    float delay = 0;

private:
    Routine say(SoundClip word);
    std::set<std::string> named_;  // names of the cards of the pairs already named
};

}  // namespace pelita
