#pragma once

#include <cstdint>
#include <string>

#include "platform/routine.h"
#include "platform/script.h"

namespace pelita {

/// The longest play time a day can hold, in minutes.
inline constexpr std::int32_t kMinutesInADay = 24 * 60;

/// The day's play time. While the parents have set a limit (minutes under `limitKey`; 0 or
/// nothing: no limit), every second of game time the child plays counts toward the day's time
/// (seconds under `playedKey`, for the date under `dayKey`, as platform/today.h gives it). A
/// new date starts the count at 0 again. Once the day's time reaches the limit, `restScene`
/// opens, on any screen but a grown-up's (one with an object tagged `pauseTag` on: the gate,
/// the parents' corner, the rest screen itself), where the time also stands still. The count
/// is written to the store every `saveEvery` seconds and when the limit is reached, so a new
/// start of the game goes on from it. Nothing is counted or written while there is no limit.
/// It belongs on an object that lives across scenes.
class PlayClock : public Script {
public:
    void start() override;
    void update() override;

    std::string limitKey;
    std::string playedKey;
    std::string dayKey;
    std::string restScene;
    std::string pauseTag;
    int saveEvery = 30;

private:
    Routine count();
    void tick();
    std::int32_t limitSeconds() const;
    std::int32_t played() const;
    bool paused() const;
    void save();

    std::int32_t unsaved_ = 0;  // seconds counted since the last write
    bool asked_ = false;        // the rest screen is asked for and has not shown yet
};

}  // namespace pelita
