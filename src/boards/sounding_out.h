#pragma once

#include <string>
#include <vector>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// A finished word read aloud the way Indonesian children learn to read it, by syllables:
/// "ku ... cing ... kucing!", each syllable lit in `row` as it is said, then the whole word lit
/// and said with `clip`, and only then `fanfare`, so the music of the finish never covers the
/// word. It begins once its object is on and the praise for the last drop (`quiet`) has been
/// heard. The syllables come from `word` itself; each is said with sounds/suku-<syllable>.ogg.
///
/// `row` holds a hidden child "suku" with two texts, "redup" (not yet said) and "nyala" (being
/// said): one copy of it is made for each syllable and laid out across the row.
class SoundingOut : public Script {
public:
    void start() override;

    SoundPlayer voice;
    std::string word;
    SoundClip clip;
    SceneObject row;
    CheckedList<SceneObject> quiet;
    SoundPlayer fanfare;
    float letterWidth = 40;  // logical px a letter of the row takes, for laying it out
    float pause = 0.25f;     // between one syllable and the next

private:
    void layOut(const std::vector<std::string>& syllables);
    void light(int which);  // -1: every syllable
    Routine readAloud();
    void say(const SoundClip& c) const;

    std::vector<SceneObject> shown_;
};

}  // namespace pelita
