#pragma once

#include <cstdint>
#include <vector>

#include "platform/checked_list.h"
#include "platform/components.h"
#include "platform/script.h"

namespace pelita {

/// Of the sound players on `voices`, the one that has just begun cuts off the others: pages
/// tapped one after another each say their word without talking over the page before. The
/// players on `over` (the board's own praise, said the moment the child drops a piece) are
/// never cut: when one begins, the voices fall silent, and a voice that would begin over one
/// keeps still.
class OneVoice : public Script {
public:
    void update() override;

    CheckedList<SceneObject> voices;
    CheckedList<SceneObject> over;

private:
    /// Fills `players` anew (an object may be gone), reusing its room.
    static void playersOf(const CheckedList<SceneObject>& objects, std::vector<SoundPlayer>& players);
    std::uint64_t begunSeen_ = 0;  // the World's count of beginnings at the last look
    std::vector<SoundPlayer> players_, above_;
    std::vector<int> plays_;      // per player of `voices`, in order: its plays at the last look
    std::vector<int> overPlays_;  // the same for `over`
};

}  // namespace pelita
