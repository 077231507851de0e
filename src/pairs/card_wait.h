#pragma once

#include "platform/assets.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// A tap on a card while the memory game looks at two turned cards, and for `settle` seconds
/// after it has turned them back or taken them away, does nothing in the game; here it shows
/// `sign` (an hourglass) on the tapped card for a moment, so the child sees it was noticed and
/// has to wait. Its click listeners are added when the scene loads, after the cards are made
/// and before the game's own, so it sees the board as it was before the tap.
class CardWait : public Script {
public:
    static constexpr const char* kCardTag = "PuzzleButton";
    static constexpr double kShown = 0.8;

    void onLoad() override;
    void update() override;

    SceneObject sign;
    ImageAsset back;  // the card back: a card showing anything else is turned up
    float settle = 1;

private:
    void tapped();
    int turnedUp() const;
    Routine settling();
    Routine hideSign(int shownAs);

    bool checking_ = false;
    bool settling_ = false;
    int shows_ = 0;
};

}  // namespace pelita
