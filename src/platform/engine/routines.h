#pragma once

#include "platform/engine/internal.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "platform/routine.h"
#include "platform/scene_object.h"

namespace pelita {

class Script;

/// The timed routines of a World. A routine runs at once inside the hook that starts it, up to
/// its first wait; it resumes on the frame loop once its wait is over, never in the frame in
/// which it started or last resumed, and ends when it returns or when its script ends.
class RoutineScheduler {
public:
    /// How a routine that threw is reported: its script, its name and what it threw.
    using Failed = std::function<void(Script&, const char* name, const std::exception&)>;
    /// Whether a routine's script still runs.
    using Alive = std::function<bool(const Script&, ObjectId object)>;

    RoutineScheduler(Failed failed, Alive alive) : failed_(std::move(failed)), alive_(std::move(alive)) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes over `routine`, already run up to its first wait (or to its end) in frame `frame`.
    void start(Script& owner, const char* name, Routine routine, Ticks now, std::uint64_t frame);
    /// Resumes every routine whose wait is over at `now` in frame `frame`. Routines started
    /// meanwhile wait for a later frame.
    void run(Ticks now, std::uint64_t frame);
    /// Ends the routines of scripts that have ended (their frames point at the scripts).
    void endDead();
    /// When the earliest waiting routine resumes; none when none waits.
    std::optional<Ticks> nextWake() const;
    std::size_t count() const { return routines_.size(); }

private:
    struct Running {
        Routine::Handle handle;
        Script* owner;
        ObjectId ownerObject;
        const char* name;
        Ticks resumeAt;
        std::uint64_t notBeforeFrame;
    };
    void finish(Running& r);
    void end(Running& r);

    Failed failed_;
    Alive alive_;
    std::vector<Running> routines_;
};

}  // namespace pelita
