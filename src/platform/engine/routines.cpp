/*
 * Keeps the waiting coroutines in one list and owns their frames. `start` adds those not yet done,
 * `run` resumes the due ones, and a null handle marks an entry as ended. Such entries are erased
 * only after a walk, so indexes hold during it.
 */
#include "platform/engine/routines.h"

#include <algorithm>

#include "platform/script.h"

namespace pelita {

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

void RoutineScheduler::start(Script& owner, const char* name, Routine routine, Ticks now, std::uint64_t frame) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // With no wait, a routine started in frame 7 is due at once, yet resumes in frame 8 at the
    // earliest. `name` is kept as a pointer, so its text must outlive the routine.
    Running r{h, &owner, owner.self().id(), name, now + h.promise().waitTicks, frame + 1};
    if (h.done()) {
        finish(r);
        return;
    }
    routines_.push_back(r);
}

void RoutineScheduler::finish(Running& r) {
    if (auto failure = r.handle.promise().failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            failed_(*r.owner, r.name, e);
        }
    }
    end(r);
}

void RoutineScheduler::end(Running& r) {
    r.handle.destroy();
    r.handle = {};
}

void RoutineScheduler::run(Ticks now, std::uint64_t frame) {
    // Indexes, and only those that were there: a resumed routine may start others.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        // A routine ends with its script's object, whatever it waits for.
        if (!alive_(*routines_[i].owner, routines_[i].ownerObject)) {
            end(routines_[i]);
            continue;
        }
        if (routines_[i].resumeAt > now || routines_[i].notBeforeFrame > frame) continue;
        // Copied, and the entry indexed anew afterwards: the resumed routine may start others, and
        // a growing vector moves its entries.
        Routine::Handle h = routines_[i].handle;
        h.resume();
        if (h.done()) {
            finish(routines_[i]);
        } else {
            // Counted from this frame's time, not the old due time: due at 100 but resumed at 105,
            // a wait of 50 ends at 155.
            routines_[i].resumeAt = now + h.promise().waitTicks;
            routines_[i].notBeforeFrame = frame + 1;
        }
    }
    std::erase_if(routines_, [](const Running& r) { return !r.handle; });
}

void RoutineScheduler::endDead() {
    // `alive_` reads the owner, so this must run before ended scripts are freed.
    for (auto& r : routines_)
        if (r.handle && !alive_(*r.owner, r.ownerObject)) end(r);
    std::erase_if(routines_, [](const Running& r) { return !r.handle; });
}

std::optional<Ticks> RoutineScheduler::nextWake() const {
    std::optional<Ticks> earliest;
    for (const Running& r : routines_)
        if (r.handle && (!earliest || r.resumeAt < *earliest)) earliest = r.resumeAt;
    return earliest;
}

}  // namespace pelita
